#pragma once

#include <string_view>

namespace zorvel::cure {

// The programs whose arguments hand them files, told apart where the place of a file matters.
enum class Program { None, CommandInterpreter, PowerShell, Rundll32, Regsvr32, ScriptHost, Mshta };

// Known by the program's file name wherever it lives ("%windir%\system32\CMD.EXE", a bare "cmd"),
// or by the variable that names the command interpreter ("%ComSpec%").
Program ProgramOf(std::string_view path);

}  // namespace zorvel::cure
