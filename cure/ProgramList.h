#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvel::cure {

// The `Load` and `Run` values of the Windows key hold a list of programs that the shell starts
// at log-on, as win.ini's lines did: names split by blanks or commas, a name with blanks in
// double quotes. Each program of the list, as the value spells it.
std::vector<std::string_view> ListedPrograms(std::string_view list);

// The list without the first of its programs spelt `program` (case aside), the separators around
// it taken too, so that what is left reads as a list; nullopt when the list holds no such program.
std::optional<std::string> WithoutProgram(std::string_view list, std::string_view program);

// The list with `program` at its end; unchanged when it holds that program already.
std::string WithProgram(std::string_view list, std::string_view program);

}  // namespace zorvel::cure
