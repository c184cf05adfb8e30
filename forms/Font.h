#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "forms/Color.h"

namespace zorvel::forms {

// A font as the window definitions give it; height is the character height in pixels,
// internal leading not counted.
struct TFont {
    std::string name = "MS Sans Serif";
    int height = 11;
    uint8_t charSet = DEFAULT_CHARSET;
    TColor color = clWindowText;
};

// The GDI font for a definition, made once and kept for the life of the process. Where the face
// is not installed a similar sans-serif face of the same pixel height stands in.
HFONT FontHandle(const TFont& font);

// The face actually used for a requested face name.
std::wstring AvailableFace(const std::string& name);

}  // namespace zorvel::forms
