#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace zorvel::forms {

// Pixel widths of list lines in one font, each laid out as a list box draws its items: on one line,
// a carriage return or a tab drawn as the glyph the font gives it, not as a break or a jump.
// A start-up loads up to 100,000 lines, and having the system lay out every one of them would
// show in the start-up time, so a line is summed from a table of the face's advance widths: the
// same widths the system adds up. A line with a character the face lacks (which the system may
// draw from another face) is laid out by the system. One memory DC with the font selected serves
// every line for the meter's life.
class LineMeter {
public:
    explicit LineMeter(HFONT font);
    ~LineMeter();
    LineMeter(const LineMeter&) = delete;
    LineMeter& operator=(const LineMeter&) = delete;

    int Width(std::wstring_view line);
    // A bound no line of that many UTF-16 units goes past, known from the length alone.
    long long WidestPossible(size_t units) const {
        return static_cast<long long>(units) * widestCharacter_ + overhang_;
    }

private:
    // The advance widths of 256 characters in a row; kLacking for a character the face has no
    // glyph for.
    using Block = std::array<int16_t, 256>;
    static constexpr int16_t kLacking = -1;
    const Block& BlockOf(wchar_t character);

    HDC dc_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
    int widestCharacter_ = 0;
    int overhang_ = 0;
    std::array<std::unique_ptr<Block>, 256> blocks_;  // filled as lines need them
};

}  // namespace zorvel::forms
