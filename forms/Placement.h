#pragma once

namespace zorvel::forms {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// Top-left of a window centred on the screen: each half-difference rounded toward zero and
// raised to 0 when negative, so a window larger than the screen keeps its title bar reachable.
Point ScreenCentre(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

// The layouts are in pixels at 96 dots per inch. On a display of another density a window
// multiplies them by its DPI over 96, rounding to the nearest pixel (halves up): an edge is scaled
// as an edge, so that things that touch at 96 DPI touch at every scale. At 96 DPI nothing changes.
constexpr int kDesignDpi = 96;
int ScalePixels(int designPixels, int dpi);
// Back again, for a size the system measured (a window's client area, a system metric).
int UnscalePixels(int pixels, int dpi);

enum class TButtonLayout { blGlyphLeft, blGlyphTop, blGlyphBottom };

// Where a picture button's picture stands (its top-left, relative to the button) when released:
// centred in the area inside the 2-pixel frame, halves of odd differences going to the far
// side, rounded toward zero; for blGlyphBottom it sits against the bottom of that area.
// A pressed button draws it one pixel further right and down.
Point GlyphOrigin(int buttonWidth, int buttonHeight, int pictureWidth, int pictureHeight,
                  TButtonLayout layout);

}  // namespace zorvel::forms
