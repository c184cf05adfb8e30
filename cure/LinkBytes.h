#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvel::cure {

// No path the system can open is longer than 32767 UTF-16 units, each at most three bytes of
// UTF-8; a longer one read from a shortcut is taken for no path at all.
inline constexpr size_t kMaxLinkPathBytes = 3 * 32767;

// A part of a shortcut file's bytes whose reads never go past its end: a read that would gives
// nullopt. Offsets and counts are checked without overflow, so any value from the file may be
// passed straight in.
class LinkBytes {
public:
    explicit LinkBytes(std::string_view bytes) : bytes_(bytes) {}

    size_t Size() const { return bytes_.size(); }
    std::string_view View() const { return bytes_; }
    bool Holds(size_t at, size_t count) const { return at <= bytes_.size() && count <= bytes_.size() - at; }

    std::optional<uint8_t> U8(size_t at) const;
    std::optional<uint16_t> U16(size_t at) const;  // little-endian
    std::optional<uint32_t> U32(size_t at) const;
    std::optional<LinkBytes> Part(size_t at, size_t count) const;

    // A string that ends with a NUL inside these bytes, without the NUL; nullopt when it does not
    // end inside them. *end is set to the offset just past the NUL.
    std::optional<std::string> AnsiUntilNul(size_t at, size_t* end = nullptr) const;
    std::optional<std::string> Utf16UntilNul(size_t at, size_t* end = nullptr) const;

private:
    std::string_view bytes_;
};

// Text of a fixed-size field, up to its first NUL if it has one (the system reads no further):
// Windows-1251 bytes, or UTF-16LE units (an odd last byte is ignored). Both give UTF-8; unpaired
// surrogates come through as WTF-8.
std::string AnsiText(std::string_view bytes);
std::string Utf16Text(std::string_view bytes);

}  // namespace zorvel::cure
