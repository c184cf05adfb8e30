#include "core/Utf16.h"

namespace zorvel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i. Malformed bytes give U+FFFD and consume
// one byte. Encoded surrogates (ED A0..BF xx) are accepted so that WTF-8 round-trips.
char32_t DecodeOne(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2; cp = lead & 0x1F; minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3; cp = lead & 0x0F; minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4; cp = lead & 0x07; minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Into any string of 16-bit units: one allocation at most for the caller's string, none more.
// No text takes more units than it has bytes: a character of four bytes takes two, any other one.
template <class String>
void AppendUtf16(std::string_view utf8, String& out) {
    using Unit = typename String::value_type;
    const size_t start = out.size();
    out.resize(start + utf8.size());
    Unit* at = out.data() + start;
    for (size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            *at++ = static_cast<Unit>(utf8[i++]);
            continue;
        }
        const char32_t cp = DecodeOne(utf8, i);
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            *at++ = static_cast<Unit>(0xD800 + (v >> 10));
            *at++ = static_cast<Unit>(0xDC00 + (v & 0x3FF));
        } else {
            *at++ = static_cast<Unit>(cp);
        }
    }
    out.resize(static_cast<size_t>(at - out.data()));
}

}  // namespace

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    AppendUtf16(utf8, out);
    return out;
}

std::string FromUtf16(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 3);
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (IsHighSurrogate(c) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, c);  // an unpaired surrogate is kept as its own three bytes (WTF-8)
    }
    return out;
}

#ifdef _WIN32
// Under Wine every allocation costs about half a microsecond, and every Win32 call of the
// program takes a widened text: one allocation each, not two.
std::wstring Widen(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    AppendUtf16(utf8, out);
    return out;
}

void WidenInto(std::string_view utf8, std::wstring& out) {
    out.clear();
    AppendUtf16(utf8, out);
}

void AppendWidened(std::string_view utf8, std::wstring& out) { AppendUtf16(utf8, out); }

std::string Narrow(std::wstring_view wide) {
    return FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}
#endif

}  // namespace zorvel
