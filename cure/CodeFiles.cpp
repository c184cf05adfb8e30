#include "cure/CodeFiles.h"

#include <array>
#include <string>

#include "core/AsciiCase.h"
#include "drive/DrivePath.h"

namespace zorvel::cure {
namespace {

// The types whose opening runs code: programs, installers, batch files, script-host scripts and
// scriptlets, PowerShell scripts, HTML applications, libraries, Java archives, registry files
// (they change the system when opened) and management-console files. Left out on purpose: .lnk
// (shortcuts are deleted on their own), documents that merely may hold macros (.docm, .chm) and
// settings files (.inf, .url, .scf). A name without an extension does not run code.
constexpr std::array<std::string_view, 26> kCodeExtensions = {
    "exe", "com", "scr", "pif", "cpl", "msi", "msp", "msc", "bat", "cmd", "vbs", "vbe", "js",
    "jse", "wsf", "wsh", "sct", "wsc", "ps1", "psm1", "hta", "dll", "ocx", "jar", "reg",
    "application",
};

}  // namespace

bool RunsCode(std::string_view fileName) {
    const std::string_view name = drive::TrimTrailingPeriodsAndSpaces(drive::LastName(fileName));
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const std::string extension = AsciiLower(name.substr(dot + 1));
    for (const std::string_view known : kCodeExtensions) {
        if (extension == known) {
            return true;
        }
    }
    return false;
}

bool RunsAsCode(std::string_view path, bool byPosition) {
    const std::string_view name = drive::TrimTrailingPeriodsAndSpaces(drive::LastName(path));
    if (AsciiLower(name) == "desktop.ini") return false;
    return byPosition || RunsCode(name);
}

}  // namespace zorvel::cure
