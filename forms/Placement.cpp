#include "forms/Placement.h"

namespace zorvel::forms {
namespace {

constexpr int kFrame = 2;

// C++ division truncates toward zero, which is the rounding the layouts rely on for pictures
// larger than their buttons.
int Margin(int inner, int picture) { return (inner - picture + 1) / 2; }

}  // namespace

Point ScreenCentre(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    const int left = (screenWidth - windowWidth) / 2;
    const int top = (screenHeight - windowHeight) / 2;
    return {left < 0 ? 0 : left, top < 0 ? 0 : top};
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
