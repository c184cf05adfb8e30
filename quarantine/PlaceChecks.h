#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvel::quarantine {

// A place read from the record, or a folder the user chose, before anything is written there: why
// it is refused (the program's words), or nothing when it may be used. Only "<letter>:\name\…":
// no empty, "." or ".." name, no device name (CON, NUL, COM1…, with any extension), no stream
// (":" past the drive), no "/", no control character or character a name cannot hold, no name
// ending in a period or a space (the system would write another name), nothing relative, no
// network path. `letter` ('\0': any) is the only drive the path may be on.
std::optional<std::string> RefusedPath(std::string_view path, char letter);

// A folder for "restore into a folder": a path as above, or a drive's root ("D:\").
std::optional<std::string> RefusedFolder(std::string_view folder);

// A start-up value's place: HKCU or HKLM, and a Run or RunOnce key or the policy's Run key (in the
// 32-bit view too); for one program of a list (`listPart`), the user's Load or Run value of the
// Windows key.
std::optional<std::string> RefusedRegistryPlace(std::string_view hive, std::string_view key, std::string_view valueName,
                                                bool listPart);

// A run's name from a caller names one of the quarantine's run folders and nothing else.
bool IsRunName(std::string_view name);

}  // namespace zorvel::quarantine
