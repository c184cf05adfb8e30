#include "cure/LinkBytes.h"

#include "core/Cp1251.h"
#include "core/Utf16.h"

namespace zorvel::cure {

std::optional<uint8_t> LinkBytes::U8(size_t at) const {
    if (!Holds(at, 1)) return std::nullopt;
    return static_cast<uint8_t>(bytes_[at]);
}

std::optional<uint16_t> LinkBytes::U16(size_t at) const {
    if (!Holds(at, 2)) return std::nullopt;
    const auto byte = [&](size_t k) { return static_cast<uint16_t>(static_cast<unsigned char>(bytes_[at + k])); };
    return static_cast<uint16_t>(byte(0) | (byte(1) << 8));
}

std::optional<uint32_t> LinkBytes::U32(size_t at) const {
    if (!Holds(at, 4)) return std::nullopt;
    const auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at + k])); };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

std::optional<LinkBytes> LinkBytes::Part(size_t at, size_t count) const {
    if (!Holds(at, count)) return std::nullopt;
    return LinkBytes(bytes_.substr(at, count));
}

std::optional<std::string> LinkBytes::AnsiUntilNul(size_t at, size_t* end) const {
    if (at > bytes_.size()) return std::nullopt;
    const size_t nul = bytes_.find('\0', at);
    if (nul == std::string_view::npos) return std::nullopt;
    if (end) *end = nul + 1;
    return Cp1251ToUtf8(bytes_.substr(at, nul - at));
}

std::optional<std::string> LinkBytes::Utf16UntilNul(size_t at, size_t* end) const {
    for (size_t unit = at; Holds(unit, 2); unit += 2) {
        if (bytes_[unit] == '\0' && bytes_[unit + 1] == '\0') {
            if (end) *end = unit + 2;
            return Utf16Text(bytes_.substr(at, unit - at));
        }
    }
    return std::nullopt;
}

std::string AnsiText(std::string_view bytes) { return Cp1251ToUtf8(bytes.substr(0, bytes.find('\0'))); }

std::string Utf16Text(std::string_view bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                                (static_cast<unsigned char>(bytes[at + 1]) << 8));
        if (unit == 0) break;
        units += unit;
    }
    return FromUtf16(units);
}

}  // namespace zorvel::cure
