#include "cure/BlankName.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "cure/Payload.h"

namespace zorvel::cure {
namespace {

// The characters that draw nothing, or only a blank, in Explorer's font. One table: what a worm
// may name its folder with is judged here and nowhere else.
constexpr std::array<char32_t, 30> kBlankLooking = {
    U'\u0020',  // space
    U'\u00A0',  // no-break space: the name most copies use
    U'\u00AD',  // soft hyphen
    U'\u115F', U'\u1160',  // Hangul choseong and jungseong fillers
    U'\u180E',  // Mongolian vowel separator
    U'\u2000', U'\u2001', U'\u2002', U'\u2003', U'\u2004', U'\u2005', U'\u2006',  // en quad … six-per-em space
    U'\u2007',  // figure space
    U'\u2008', U'\u2009', U'\u200A',  // punctuation, thin and hair spaces
    U'\u200B', U'\u200C', U'\u200D',  // zero-width space, non-joiner, joiner
    U'\u2028', U'\u2029',  // line and paragraph separators
    U'\u202F',  // narrow no-break space
    U'\u205F',  // medium mathematical space
    U'\u2060',  // word joiner
    U'\u2800',  // Braille pattern blank
    U'\u3000',  // ideographic space
    U'\u3164',  // Hangul filler
    U'\uFEFF',  // zero-width no-break space
    U'\uFFA0',  // halfwidth Hangul filler
};

// The next character of well-formed UTF-8 at `at`, which moves past it; nothing for any other byte.
std::optional<char32_t> NextCharacter(std::string_view text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (byte(at + i) & 0x3F);
    }
    at += length;
    return c;
}

constexpr int kMaxNumber = 10'000;  // "x (10000).txt" is the last name tried

}  // namespace

bool IsBlankLookingName(std::string_view name) {
    if (name.empty()) return false;
    for (size_t at = 0; at < name.size();) {
        const std::optional<char32_t> c = NextCharacter(name, at);
        if (!c || std::find(kBlankLooking.begin(), kBlankLooking.end(), *c) == kBlankLooking.end()) return false;
    }
    return true;
}

size_t Utf16Units(std::string_view name) {
    size_t units = 0;
    for (const char c : name) {
        const auto byte = static_cast<uint8_t>(c);
        if ((byte & 0xC0) != 0x80) ++units;  // every character begins one unit
        if ((byte & 0xF8) == 0xF0) ++units;  // beyond the 16-bit plane: a surrogate pair
    }
    return units;
}

std::optional<std::string> FreeName(const std::string& name, bool isFolder,
                                    const std::function<bool(const std::string&)>& taken) {
    if (!taken(name)) return name;
    const std::string_view stem = isFolder ? std::string_view(name) : Stem(name);
    const std::string_view extension = std::string_view(name).substr(stem.size());
    for (int number = 2; number <= kMaxNumber; ++number) {
        std::string candidate = std::string(stem) + " (" + std::to_string(number) + ")" + std::string(extension);
        if (taken(candidate)) continue;
        if (Utf16Units(candidate) > kMaxEntryNameUnits) return std::nullopt;
        return candidate;
    }
    return std::nullopt;
}

}  // namespace zorvel::cure
