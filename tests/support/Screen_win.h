#pragma once

// What the screen shows, read back as pixels, and the references the windows are compared with:
// the program's pictures as its resources hold them, and classic frames as this system draws them.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Language.h"

namespace zorvel::testing {

// A colour as 0xRRGGBB.
using Rgb = uint32_t;
// In expected pixels: any colour will do here.
constexpr Rgb kAnyColour = 0xFF000000u;

Rgb RgbOf(COLORREF colour);
Rgb SystemColour(int index);  // GetSysColor

// A rectangle of pixels, top-down.
class Pixels {
public:
    Pixels() = default;
    Pixels(int width, int height, Rgb fill = 0);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgb At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void Set(int x, int y, Rgb colour) { pixels_[static_cast<size_t>(y) * width_ + x] = colour; }
    Pixels Crop(int left, int top, int width, int height) const;  // outside parts are black

    // Where `colour` is, in a rectangle (within the pixels).
    int Count(Rgb colour) const;
    int Count(Rgb colour, const RECT& area) const;

    // A 24-bit BMP file, for looking at what a failed check saw.
    void SaveBmp(const std::wstring& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

// The whole screen now, through the desktop's device context.
Pixels CaptureScreen();
// The client area of a window as the screen shows it, in client coordinates.
Pixels CaptureClient(HWND window);

// A bitmap's pixels, whatever its format.
Pixels PixelsOf(HBITMAP bitmap);
// A picture of an executable file (a Windows path) in a language, decoded as the program decodes it.
Pixels ResourcePicture(const std::wstring& exePath, const wchar_t* name, Language language);

// A classic push button's frame and face of that size, drawn here the way such a button is
// drawn (DrawFrameControl), raised or pressed.
Pixels ButtonFrame(int width, int height, bool pressed);
// The sunken client edge of a control of that size (two pixels each side), its inside white.
Pixels SunkenEdge(int width, int height);

// The pixel differences between `seen` at an offset and `expected`, over a rectangle of
// `expected` (kAnyColour there matches anything), described for a failure message (empty when
// they match). Lists the first few.
std::string Differences(const Pixels& seen, int seenLeft, int seenTop, const Pixels& expected,
                        const RECT& area, int maxReported = 8);

std::string Hex(Rgb colour);

// Saves pixels for a failed check under the test session's folder, and says where.
std::string SaveForLooking(const Pixels& pixels, const std::string& name);

}  // namespace zorvel::testing
