#pragma once

#include <functional>
#include <string_view>

#include "cure/CommandLine.h"
#include "cure/ProgramNames.h"

namespace zorvel::cure {

// A name a command line hands on as a file, and whether it runs whatever its type.
using NameOffer = std::function<void(std::string_view name, bool asCode)>;

// A line handed on inside a line (a second cmd, a quoted command) is read this many times over at
// most: a hostile link nests without end, and no real one goes past two.
inline constexpr int kMaxCommandNesting = 4;

// The names a command interpreter's line hands on, read as cmd reads it: `argumentsOfCmd` when the
// line is cmd's own arguments (its switches first, "/c" glued to the command or not), else a
// command string. `start` (its title, its switches, "/d" and its folder) and `call` stand before
// the program they start, which is judged by its type; a second cmd
// reads the rest of its command as a line of its own; a file `type` or `more` pipes into cmd, and
// a file cmd reads through "<", is code; a file renamed, copied or moved and then started is
// offered by its name before the command ("ren d\*.vbss *.vbs & start d\x.vbs": d\x.vbss).
void CmdLineNames(std::string_view line, bool argumentsOfCmd, int depth, const NameOffer& offer);

// The names a runner other than cmd (a script host, rundll32, regsvr32, mshta, PowerShell) is
// handed in `words`, read in the place each stands (CommandLine.cpp).
void RunnerArgumentNames(const Command& words, Program program, Syntax syntax, int depth, const NameOffer& offer);

}  // namespace zorvel::cure
