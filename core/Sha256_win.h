#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/FileDigest.h"

namespace zorvel {

// SHA-256 through the system's hashing (BCrypt), as 64 lower-case hex digits.

// Of the bytes in memory; nullopt when the system's hashing is not to be had.
std::optional<std::string> Sha256OfBytes(std::string_view bytes);

// Of the file at `path` (a full path, UTF-8; any length), read a piece at a time so that a large
// file takes no more memory than a small one; its size is that of the bytes read. nullopt when
// the file cannot be opened or read, or is a folder.
std::optional<FileDigest> Sha256OfFile(const std::string& path);

// Of the file open as `file` (a HANDLE opened for reading), from where its file pointer stands.
std::optional<FileDigest> Sha256OfOpenFile(void* file);

}  // namespace zorvel
