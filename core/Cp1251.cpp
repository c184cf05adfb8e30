#include "core/Cp1251.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zorvel {
namespace {

// Bytes 0x80..0xFF. 0x98 has no character in Windows-1251; it is taken as U+0098, as the
// system's own conversion does, so that it too comes back as the same byte.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Every character of the table lies below U+2200, so the way back is one flat table.
constexpr char32_t kEncodeLimit = 0x2200;

struct Tables {
    std::array<unsigned char, kEncodeLimit> encode{};  // above 0x7F: "?" when not in Windows-1251
    std::array<unsigned char, 256> fold{};
    std::array<std::array<char, 3>, 128> utf8{};       // each high byte as UTF-8 (2 or 3 bytes)
    std::array<unsigned char, 256> utf8Extra{};        // bytes of UTF-8 beyond one, for each byte
};

char32_t Lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
    if (c == 0x0490) return 0x0491;
    return c;
}

Tables MakeTables() {
    Tables t;
    for (int b = 0; b < 128; ++b) {
        const char32_t c = kHigh[b];
        t.encode[c] = static_cast<unsigned char>(0x80 + b);
        if (c < 0x800) {
            t.utf8[b] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0};
            t.utf8Extra[0x80 + b] = 1;
        } else {
            t.utf8[b] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                         static_cast<char>(0x80 | (c & 0x3F))};
            t.utf8Extra[0x80 + b] = 2;
        }
    }
    for (int b = 0; b < 256; ++b) {
        const char32_t c = b < 0x80 ? static_cast<char32_t>(b) : kHigh[b - 0x80];
        const char32_t lower = Lower(c);
        t.fold[b] = lower < 0x80 ? static_cast<unsigned char>(lower) : t.encode[lower];
    }
    for (char32_t c = 0x80; c < kEncodeLimit; ++c) {
        if (t.encode[c] == 0) t.encode[c] = '?';
    }
    return t;
}

const Tables& GetTables() {
    static const Tables tables = MakeTables();
    return tables;
}

// One code point of well-formed UTF-8 at text[i] (advancing i), or -1 for a malformed byte,
// which is skipped alone. Encoded surrogates count as characters: they are not in the table.
int32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    int length;
    int32_t cp;
    int32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2; cp = lead & 0x1F; minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3; cp = lead & 0x0F; minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4; cp = lead & 0x07; minimum = 0x10000;
    } else {
        ++i;
        return -1;
    }
    if (text.size() - i < static_cast<size_t>(length)) {
        ++i;
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = at(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF) {
        ++i;
        return -1;
    }
    i += length;
    return cp;
}

// Eight bytes at `at`, and whether they are all ASCII: text is mostly ASCII, taken eight at a time.
bool AsciiWord(const char* at, uint64_t& word) {
    std::memcpy(&word, at, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    AppendCp1251AsUtf8(bytes, out);
    return out;
}

size_t Utf8SizeOfCp1251(std::string_view bytes) {
    const Tables& t = GetTables();
    size_t length = bytes.size();
    for (const char c : bytes) length += t.utf8Extra[static_cast<unsigned char>(c)];
    return length;
}

void AppendCp1251AsUtf8(std::string_view bytes, std::string& out) {
    const Tables& t = GetTables();
    const size_t length = Utf8SizeOfCp1251(bytes);
    const size_t start = out.size();
    out.resize(start + length);
    if (length == bytes.size()) {
        bytes.copy(out.data() + start, bytes.size());
        return;
    }
    const char* in = bytes.data();
    const char* const end = in + bytes.size();
    char* at = out.data() + start;
    while (in != end) {
        const unsigned char b = static_cast<unsigned char>(*in);
        if (b < 0x80) {
            uint64_t word;
            if (end - in >= 8 && AsciiWord(in, word)) {
                std::memcpy(at, &word, sizeof word);
                in += 8;
                at += 8;
            } else {
                *at++ = static_cast<char>(b);
                ++in;
            }
            continue;
        }
        ++in;
        // Every high byte takes at least two bytes of UTF-8, so both always fit.
        const auto& encoded = t.utf8[b - 0x80];
        std::memcpy(at, encoded.data(), 2);
        if (t.utf8Extra[b] == 2) at[2] = encoded[2];
        at += 1 + t.utf8Extra[b];
    }
}

size_t Utf8ToCp1251(std::string_view utf8, char* out) {
    const Tables& t = GetTables();
    const auto at = [&](size_t k) { return static_cast<unsigned char>(utf8[k]); };
    const size_t size = utf8.size();
    char* to = out;
    for (size_t i = 0; i < size;) {
        const unsigned char b = at(i);
        if (b < 0x80) {
            uint64_t word;
            if (size - i >= 8 && AsciiWord(utf8.data() + i, word)) {
                std::memcpy(to, &word, sizeof word);
                i += 8;
                to += 8;
            } else {
                *to++ = static_cast<char>(b);
                ++i;
            }
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF && i + 1 < size && (at(i + 1) & 0xC0) == 0x80) {
            // Two bytes, as every Cyrillic letter: always a well-formed character below U+0800.
            *to++ = static_cast<char>(t.encode[((b & 0x1Fu) << 6) | (at(i + 1) & 0x3Fu)]);
            i += 2;
        } else {
            const int32_t cp = NextCodePoint(utf8, i);
            *to++ = cp >= 0 && cp < static_cast<int32_t>(kEncodeLimit) ? static_cast<char>(t.encode[cp]) : '?';
        }
    }
    return static_cast<size_t>(to - out);
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out(utf8.size(), '\0');
    out.resize(Utf8ToCp1251(utf8, out.data()));
    return out;
}

const std::array<unsigned char, 256>& Cp1251FoldTable() { return GetTables().fold; }

}  // namespace zorvel
