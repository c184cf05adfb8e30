#include "cure/ProgramNames.h"

#include <string>

#include "core/AsciiCase.h"
#include "drive/DrivePath.h"

namespace zorvel::cure {

Program ProgramOf(std::string_view path) {
    std::string name = AsciiLower(drive::TrimTrailingPeriodsAndSpaces(drive::LastName(path)));
    if (name.ends_with(".exe")) name.resize(name.size() - 4);
    // Every Windows sets it to its own cmd.exe; worms write it to keep "cmd" out of their links.
    if (name == "cmd" || name == "%comspec%") return Program::CommandInterpreter;
    if (name == "powershell" || name == "pwsh") return Program::PowerShell;
    if (name == "rundll32") return Program::Rundll32;
    if (name == "regsvr32") return Program::Regsvr32;
    if (name == "wscript" || name == "cscript") return Program::ScriptHost;
    if (name == "mshta") return Program::Mshta;
    return Program::None;
}

}  // namespace zorvel::cure
