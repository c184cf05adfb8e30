#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "drive/RootFolder.h"
#include "cure/ShellLink.h"

namespace zorvel::cure {

// No more of an autorun.inf than this is read: a real one is a few hundred bytes, and a worm's,
// padded with junk, a few kilobytes. No more commands than this are taken from one.
inline constexpr size_t kMaxAutorunBytes = 64 * 1024;
inline constexpr size_t kMaxAutorunCommands = 64;

// An autorun.inf the recovery reads: a file of that name in the root that is hidden or system.
// The one a vendor ships is visible and only names an icon and a label; the worm hides its own.
bool IsHiddenAutorun(const drive::RootEntry& entry);

// The command lines that the [autorun] section of an autorun.inf starts, in order: its "open=",
// "shellexecute=" and every "shell\<verb>\command=" line. Keys and section names in any case;
// other sections, comments, junk lines and binary bytes are passed over; only the first
// kMaxAutorunBytes are read. A file that starts with the UTF-16 byte-order mark is read as UTF-16.
std::vector<std::string> AutorunCommands(std::string_view bytes);

// A command line of autorun.inf as a shortcut in the root would say it: the program as a path
// relative to the root (".\RECYCLER\x.exe", "RECYCLER\x.exe"), the rest as its arguments.
ShellLink AutorunCommandAsLink(std::string_view commandLine);

}  // namespace zorvel::cure
