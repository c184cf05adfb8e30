#pragma once

#include <cstdint>

namespace zorvel::forms {

// A colour as the window definitions give it: either RGB, or one of the system's named colours
// (the high bit set and the system colour index below), resolved when drawn.
using TColor = uint32_t;

// #RRGGBB as written in the window definitions, to the system's 0x00BBGGRR order.
constexpr TColor Rgb(uint32_t rrggbb) {
    return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

constexpr TColor kSystemColor = 0x80000000u;
constexpr TColor clWindow = kSystemColor | 5;       // COLOR_WINDOW
constexpr TColor clWindowText = kSystemColor | 8;   // COLOR_WINDOWTEXT
constexpr TColor clBtnFace = kSystemColor | 15;     // COLOR_BTNFACE
constexpr TColor clBlue = Rgb(0x0000FF);
constexpr TColor clWhite = Rgb(0xFFFFFF);

}  // namespace zorvel::forms
