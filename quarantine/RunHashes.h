#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/FileDigest.h"

namespace zorvel::quarantine {

// hashes.txt in a run's folder: the size and SHA-256 of each payload, written when the payload is
// kept (or, for a run an older version made, when it is first read), so that a start reads them
// instead of hashing the whole quarantine again. UTF-8, one line a payload after a line that says
// what the file is: "payload-3.bin", a tab, its size, a tab, 64 lower-case hex digits.
inline constexpr std::string_view kRunHashesName = "hashes.txt";
inline constexpr std::string_view kRunHashesHeader =
    "Размер и SHA-256 каждого payload-N.bin этой проверки. Файл можно удалить: программа посчитает их заново.\r\n";

// The file is anyone's to edit, and only so much of it is read.
inline constexpr size_t kMaxRunHashesBytes = 16u << 20;

std::string RunHashLine(std::string_view payload, const FileDigest& digest);

// Each payload's size and hash as the file gives them. A line that is not of that form says nothing: its payload is hashed again. When a payload has more than one
// line, the last counts (a payload hashed again appends its line).
std::unordered_map<std::string, FileDigest> ReadRunHashes(std::string_view text);

}  // namespace zorvel::quarantine
