#include "tests/support/MaskedStick_win.h"

#include <windows.h>

#include "tests/support/DriveFolder_win.h"
#include "tests/support/ShellLinkFile_win.h"

namespace zorvel::testing {

void MakeMaskedStick(char letter, const std::vector<std::pair<std::string, std::string>>& payload) {
    constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    const std::string root = std::string(1, letter) + ":\\";
    EmptyDrive(letter);
    MakeFolder(root + "Документы", kHiddenSystem);
    MakeFolder(root + "x", kHiddenSystem);
    std::string arguments = "/c";
    for (const auto& [name, bytes] : payload) {
        MakeFile(root + "x\\" + name, kHiddenSystem, bytes);
        arguments += " start x\\" + name + " &";
    }
    MakeShellLink({"C:\\windows\\system32\\cmd.exe", arguments + " start explorer Документы & exit"}, root + "Документы.lnk");
}

}  // namespace zorvel::testing
