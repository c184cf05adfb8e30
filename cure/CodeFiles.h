#pragma once

#include <string_view>

namespace zorvel::cure {

// Whether a file of this name is of a type that runs code when opened (".exe", ".vbs", ".dll"…),
// judged by its extension without regard to case.
bool RunsCode(std::string_view fileName);

// Whether a file named at this place would run as code: a program or script by its extension (the
// cure's table), or any file a runner runs by its position (`byPosition`: a process's own program,
// rundll32's library, "/e:", mshta, "/i:", "cmd <"). A file that is merely opened ("start x.log",
// explorer) runs nothing, and the Startup folder's desktop.ini is the same on every PC.
bool RunsAsCode(std::string_view path, bool byPosition);

}  // namespace zorvel::cure
