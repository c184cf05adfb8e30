#include "forms/Placement.h"

namespace zorvel::forms {
namespace {

constexpr int kFrame = 2;

// C++ division truncates toward zero, which is the rounding the layouts rely on for pictures
// larger than their buttons.
int Margin(int inner, int picture) { return (inner - picture + 1) / 2; }

// The nearest whole number to numerator / denominator (denominator > 0), halves rounded up,
// for negative values too (a picture drawn from -3,-160 moves as its right edge does).
int NearestQuotient(long long numerator, long long denominator) {
    long long twice = 2 * numerator + denominator;
    long long quotient = twice / (2 * denominator);
    if (twice % (2 * denominator) != 0 && twice < 0) --quotient;  // floor, not toward zero
    return static_cast<int>(quotient);
}

}  // namespace

Point ScreenCentre(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    const int left = (screenWidth - windowWidth) / 2;
    const int top = (screenHeight - windowHeight) / 2;
    return {left < 0 ? 0 : left, top < 0 ? 0 : top};
}

int ScalePixels(int designPixels, int dpi) {
    if (dpi <= 0 || dpi == kDesignDpi) return designPixels;
    return NearestQuotient(static_cast<long long>(designPixels) * dpi, kDesignDpi);
}

int UnscalePixels(int pixels, int dpi) {
    if (dpi <= 0 || dpi == kDesignDpi) return pixels;
    return NearestQuotient(static_cast<long long>(pixels) * kDesignDpi, dpi);
}

Point GlyphOrigin(int buttonWidth, int buttonHeight, int pictureWidth, int pictureHeight,
                  TButtonLayout layout) {
    const int innerWidth = buttonWidth - 2 * kFrame;
    const int innerHeight = buttonHeight - 2 * kFrame;
    Point origin{Margin(innerWidth, pictureWidth), Margin(innerHeight, pictureHeight)};
    if (layout == TButtonLayout::blGlyphBottom)
        origin.y = innerHeight - Margin(innerHeight, pictureHeight) - pictureHeight;
    return {kFrame + origin.x, kFrame + origin.y};
}

}  // namespace zorvel::forms
