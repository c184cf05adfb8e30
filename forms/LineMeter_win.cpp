#include "forms/LineMeter.h"

#include <algorithm>

namespace zorvel::forms {

LineMeter::LineMeter(HFONT font) : dc_(CreateCompatibleDC(nullptr)) {
    previousFont_ = SelectObject(dc_, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    // Where the system draws a missing character from a linked face, that glyph is at most about
    // an em wide, and an em is less than the line height.
    widestCharacter_ = std::max<int>(metrics.tmMaxCharWidth, metrics.tmHeight);
    overhang_ = metrics.tmOverhang;
}

LineMeter::~LineMeter() {
    SelectObject(dc_, previousFont_);
    DeleteDC(dc_);
}

int LineMeter::Width(std::wstring_view line) {
    int width = 0;
    for (const wchar_t character : line) {
        const int advance = BlockOf(character)[character & 0xFF];
        if (advance == kLacking) {
            SIZE size{};
            GetTextExtentPoint32W(dc_, line.data(), static_cast<int>(line.size()), &size);
            return size.cx;
        }
        width += advance;
    }
    return line.empty() ? 0 : width + overhang_;
}

const LineMeter::Block& LineMeter::BlockOf(wchar_t character) {
    std::unique_ptr<Block>& block = blocks_[character >> 8];
    if (block) return *block;
    block = std::make_unique<Block>();
    block->fill(kLacking);
    const unsigned first = character & 0xFF00;
    // Half a surrogate pair is no character of its own.
    if (first >= 0xD800 && first <= 0xDF00) return *block;
    wchar_t characters[256];
    WORD glyphs[256];
    INT widths[256];
    for (unsigned i = 0; i < 256; ++i) characters[i] = static_cast<wchar_t>(first + i);
    if (GetGlyphIndicesW(dc_, characters, 256, glyphs, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR ||
        !GetCharWidth32W(dc_, first, first + 255, widths)) {
        return *block;
    }
    for (unsigned i = 0; i < 256; ++i) {
        if (glyphs[i] != 0xFFFF) (*block)[i] = static_cast<int16_t>(widths[i]);
    }
    return *block;
}

}  // namespace zorvel::forms
