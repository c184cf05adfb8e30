#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvel::drive {

// A place on a drive: its names below the root, none of them empty, "." or "..".
using DrivePath = std::vector<std::string>;

// The longest path the system accepts.
inline constexpr size_t kMaxPathBytes = 32767;

// Where `path` leads on drive `letter` (lower case), the way the system reads it: "/" as "\",
// doubled separators as one, "." and ".." taken away, the periods and spaces that end the last
// name dropped. A name relative to a folder, or rooted without a letter ("\dir\x.vbs"), is taken
// from `base` (nullptr: only "E:\…" is accepted). Nothing when the path leaves the drive: another
// letter, a network or device path, a URL or a stream (any other ":"), ".." above the root, a
// device name, "%" (an environment variable's value), or a folder name ending in "." which the
// system would change.
std::optional<DrivePath> ResolveOnDrive(std::string_view path, char letter, const DrivePath* base);

// "E:\dir\name" for drive `letter` (either case); "E:\" for the root.
std::string DrivePathText(char letter, const DrivePath& names);

// The names of a path of the form "E:\dir\name"; empty for anything else.
DrivePath NamesOf(std::string_view drivePathText);

// The last name of a path ("x.vbs" of "E:\dir\x.vbs").
std::string_view LastName(std::string_view path);

// The system drops the periods and spaces that end a path's last name.
std::string_view TrimTrailingPeriodsAndSpaces(std::string_view name);

// A name folded for comparing as the file system compares names: ASCII and Russian letters
// without regard to case; other bytes stay as they are.
std::string FoldName(std::string_view name);

bool IsAsciiLetter(char c);

}  // namespace zorvel::drive
