#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cure/ShellLink.h"
#include "pcsource/PcFiles.h"

namespace zorvel::pcsource {

// A start-up command line longer than the system would start is not read at all, and no more
// names than this are taken from one.
inline constexpr size_t kMaxCommandLineBytes = 32 * 1024;
inline constexpr size_t kMaxStartedFiles = 64;

// "C:\dir\name" as the system reads the path, when it is fully qualified on a drive letter; nullopt
// for anything else: a relative name, a network or device path, a stream, "..", or a "%" left over
// from an environment variable that was not expanded.
std::optional<std::string> LocalFilePath(std::string_view path);

// The files on the PC that `commandLine` (environment variables already expanded) is there to run
// as code (RunsAsCode): the program itself, or when that program is a runner (the command
// interpreter, a script host, mshta, rundll32, regsvr32, PowerShell), the files its arguments name
// instead, never the runner's own program.
// A document that "start" opens runs nothing. An unquoted program path with blanks is tried as the
// system tries it, shortest first, until one is a file (asked of `files`). Only fully qualified
// local paths; each once.
std::vector<std::string> FilesStartedBy(std::string_view commandLine, PcFiles& files);

// The command line a shortcut in a Startup folder stands for: its target, quoted, and its
// arguments. `expand` gives a path with its environment variables expanded.
std::string CommandOfShortcut(const cure::ShellLink& link,
                              const std::function<std::string(const std::string&)>& expand);

}  // namespace zorvel::pcsource
