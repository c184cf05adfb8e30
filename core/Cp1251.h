#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zorvel {

// window.ini and the ANSI strings of shortcut files hold Windows-1251 bytes; the program works in
// UTF-8. Every one of the 256 bytes decodes to a character, so any file converts to UTF-8 and back
// to the same bytes.
std::string Cp1251ToUtf8(std::string_view bytes);
// The same, appended to `out`.
void AppendCp1251AsUtf8(std::string_view bytes, std::string& out);
// The length of Cp1251ToUtf8(bytes), without making it.
size_t Utf8SizeOfCp1251(std::string_view bytes);
// A character that Windows-1251 cannot hold (and any malformed UTF-8 byte) becomes "?".
std::string Utf8ToCp1251(std::string_view utf8);
// The same into `out`, which has room for utf8.size() bytes (never more are needed); returns
// the number of bytes written.
size_t Utf8ToCp1251(std::string_view utf8, char* out);

// For each byte, the byte of the same letter in lower case (Latin and Cyrillic letters);
// other bytes map to themselves. Names in window.ini match without regard to case.
const std::array<unsigned char, 256>& Cp1251FoldTable();

}  // namespace zorvel
