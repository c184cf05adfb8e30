#include "pcsource/TieRule.h"

#include "core/AsciiCase.h"
#include "core/Texts.h"
#include "drive/DrivePath.h"
#include "cure/Payload.h"
#include "pcsource/Sources.h"

namespace zorvel::pcsource {

bool LiesUnder(const std::string& path, const std::string& folder) {
    std::string prefix = drive::FoldName(folder);
    while (!prefix.empty() && prefix.back() == '\\') prefix.pop_back();
    if (prefix.empty()) return false;
    prefix += '\\';
    return drive::FoldName(path).starts_with(prefix);
}

Tie TieOf(const std::string& path, const std::vector<QuarantinedFile>& quarantined, PcFiles& files) {
    const std::optional<std::string> copy = QuarantinedCopyOf(path, quarantined, files);
    if (!copy) return {};
    // Judged where the file really is: "C:\PROGRA~1", "c:\windows" or a link into the Windows
    // folder all lead there.
    const std::optional<std::string> really = files.FinalPath(path);
    if (!really) return {Tie::Kind::Left, {}, Text(TextId::LeftWhereUnknown)};
    using Folder = PcFiles::SystemFolder;
    if (LiesUnder(*really, files.FinalPathOf(Folder::Windows))) return {Tie::Kind::Left, {}, Text(TextId::LeftWindowsProgram)};
    for (const Folder folder : {Folder::ProgramFiles, Folder::ProgramFilesX86}) {
        if (LiesUnder(*really, files.FinalPathOf(folder))) return {Tie::Kind::Left, {}, Text(TextId::LeftInstalledProgram)};
    }
    if (const std::optional<std::string> publisher = files.TrustedPublisher(path)) {
        return {Tie::Kind::Left, {}, Text(TextId::LeftSigned, {*publisher})};
    }
    return {Tie::Kind::Tied, *copy, {}};
}

}  // namespace zorvel::pcsource
