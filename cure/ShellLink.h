#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorvel::cure {

// What a shortcut file says it runs, read from the shell link format. Texts are UTF-8; a field
// the file does not carry is empty.
struct ShellLink {
    std::string idListPath;       // the target as the ID list spells it ("E:\dir\file.vbs"), when it names a drive path
    std::string linkInfoPath;     // the link info's local base path joined with its common path suffix
    std::string environmentPath;  // the target of the environment-variables block ("%windir%\system32\cmd.exe")
    std::string relativePath;     // the target relative to the link's own folder (".\dir\file.vbs")
    std::string workingDir;
    std::string arguments;
};

// No more of a shortcut file than this is read: a real shortcut is a few kilobytes.
inline constexpr size_t kMaxShellLinkBytes = 1 << 20;

// The link in `bytes` (the file's first bytes, at most kMaxShellLinkBytes), or nullopt when they
// are not a readable link: empty, truncated, a size that runs past the end, or not a link at all.
std::optional<ShellLink> ReadShellLink(std::string_view bytes);

// Whether `bytes` begin as a shell link does (its header's size and class id), readable or not.
bool HasShellLinkHeader(std::string_view bytes);

}  // namespace zorvel::cure
