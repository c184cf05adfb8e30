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

namespace {

using Facts = PcFiles::WriteFacts;

// Where ownership says nothing (under Wine every file is the user's; a FAT disk keeps no owners),
// the Windows folder's own owner shows it, and the folders alone decide, as Windows' own programs
// must stay protected there.
bool OwnershipSaysNothing(PcFiles& files) {
    const std::string windows = files.FinalPathOf(PcFiles::SystemFolder::Windows);
    const std::optional<Facts> facts = windows.empty() ? std::nullopt : files.WriteFactsOf(windows);
    return facts && facts->owner != Facts::Owner::Other;
}

}  // namespace

Tie TieOf(const std::string& path, const std::vector<QuarantinedFile>& quarantined, PcFiles& files) {
    const std::optional<std::string> copy = QuarantinedCopyOf(path, quarantined, files);
    if (!copy) return {};
    // Judged where the file really is: "C:\PROGRA~1", "c:\windows" or a link into the Windows
    // folder all lead there.
    const std::optional<std::string> really = files.FinalPath(path);
    if (!really) return {Tie::Kind::Left, {}, Text(TextId::LeftWhereUnknown)};
    using Folder = PcFiles::SystemFolder;
    std::string systemWhy;
    if (LiesUnder(*really, files.FinalPathOf(Folder::Windows))) systemWhy = Text(TextId::LeftWindowsProgram);
    for (const Folder folder : {Folder::ProgramFiles, Folder::ProgramFilesX86}) {
        if (systemWhy.empty() && LiesUnder(*really, files.FinalPathOf(folder))) systemWhy = Text(TextId::LeftInstalledProgram);
    }
    // A system folder protects only what the user could not have put there: a standard user may
    // write and run files in several folders under the Windows folder (Tasks, Temp, tracing…).
    if (!systemWhy.empty()) {
        if (OwnershipSaysNothing(files)) return {Tie::Kind::Left, {}, systemWhy};
        const std::optional<Facts> facts = files.WriteFactsOf(*really);
        if (!facts || facts->owner == Facts::Owner::None)
            return {Tie::Kind::Left, {}, Text(TextId::LeftUnknownWriter)};
        if (facts->owner == Facts::Owner::Other && !facts->userMayChange && !facts->userMayReplace)
            return {Tie::Kind::Left, {}, systemWhy};
    }
    if (const std::optional<std::string> publisher = files.TrustedPublisher(path)) {
        return {Tie::Kind::Left, {}, Text(TextId::LeftSigned, {*publisher})};
    }
    return {Tie::Kind::Tied, *copy, {}};
}

}  // namespace zorvel::pcsource
