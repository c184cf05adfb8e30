#pragma once

#include <string>
#include <string_view>

namespace zorvel {

// UTF-8 inside the program, UTF-16 at the Win32 calls. Names on a drive may hold unpaired
// surrogates, which are not valid Unicode; they travel as generalized UTF-8 (WTF-8) so that
// every name found on a drive converts back to exactly the same UTF-16 and can be reached again.
std::u16string ToUtf16(std::string_view utf8);
std::string FromUtf16(std::u16string_view utf16);

#ifdef _WIN32
// wchar_t is UTF-16 on Windows; these are the forms used at the W call sites.
std::wstring Widen(std::string_view utf8);
// The same into `out`, replacing what it held: a loop over many texts reuses one buffer.
void WidenInto(std::string_view utf8, std::wstring& out);
// The same appended to `out`.
void AppendWidened(std::string_view utf8, std::wstring& out);
std::string Narrow(std::wstring_view wide);
#endif

}  // namespace zorvel
