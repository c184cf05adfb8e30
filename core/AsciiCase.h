#pragma once

#include <string>
#include <string_view>

namespace zorvel {

// Names on a drive compare without regard to the case of ASCII letters, as the file system and the
// command interpreter compare them; other bytes (UTF-8 included) stay as they are.
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

}  // namespace zorvel
