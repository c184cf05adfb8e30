#include "forms/Placement.h"

#include <gtest/gtest.h>

namespace zorvel::forms {
namespace {

TEST(ScreenCentre, HalvesRoundTowardZeroAndNeverGoNegative) {
    struct Case {
        int screenWidth, screenHeight, windowWidth, windowHeight;
        Point expected;
    };
    static const Case cases[] = {
        {1024, 768, 565, 284, {229, 242}},   // the main window: odd differences round down
        {1024, 768, 221, 120, {401, 324}},
        {800, 600, 800, 600, {0, 0}},
        {800, 600, 1001, 700, {0, 0}},       // larger than the screen: raised to 0, not -100
        {1920, 1080, 0, 0, {960, 540}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenCentre(c.screenWidth, c.screenHeight, c.windowWidth, c.windowHeight), c.expected)
            << c.windowWidth << "x" << c.windowHeight;
}

// The four picture buttons of the program: their pictures are larger than the area inside the
// frame, so the rounding decides which rows and columns show.
TEST(GlyphOrigin, PlacesEachButtonsPictureWhereTheLayoutTableSays) {
    struct Case {
        const char* button;
        int width, height, pictureWidth, pictureHeight;
        TButtonLayout layout;
        Point expected;
    };
    static const Case cases[] = {
        {"main Button1", 66, 22, 68, 24, TButtonLayout::blGlyphLeft, {0, 0}},
        {"main SpeedButton1", 73, 65, 92, 99, TButtonLayout::blGlyphTop, {-9, -16}},
        {"main BitBtn1", 41, 16, 42, 23, TButtonLayout::blGlyphTop, {0, -3}},
        {"prompt BitBtn1", 67, 23, 68, 24, TButtonLayout::blGlyphBottom, {0, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphOrigin(c.width, c.height, c.pictureWidth, c.pictureHeight, c.layout), c.expected) << c.button;
}

TEST(GlyphOrigin, SmallPictureIsCentredInsideTheFrameOrAgainstItsBottom) {
    // 30x20 button: the area inside the frame is 26x16 at 2,2; the odd height difference puts
    // the extra row below the picture, or above it against the bottom.
    EXPECT_EQ(GlyphOrigin(30, 20, 10, 7, TButtonLayout::blGlyphLeft), (Point{2 + 8, 2 + 5}));
    EXPECT_EQ(GlyphOrigin(30, 20, 10, 7, TButtonLayout::blGlyphTop), (Point{2 + 8, 2 + 5}));
    EXPECT_EQ(GlyphOrigin(30, 20, 10, 7, TButtonLayout::blGlyphBottom), (Point{2 + 8, 2 + 4}));
}

// The layouts' numbers on displays of other densities: nothing moves at 96 DPI, and an edge lands on
// the nearest pixel, halves going right or down on either side of the origin.
TEST(ScalePixels, MultipliesByTheDpiOver96ToTheNearestPixel) {
    struct Case {
        int design, dpi, expected;
    };
    static const Case cases[] = {
        {565, 96, 565},  {-160, 96, -160},  // the design density: exactly as laid out
        {565, 144, 848}, {215, 144, 323},   // 847.5 and 322.5: halves up
        {11, 144, 17},   {13, 120, 16},     // a font and a line at 150 % and 125 %
        {-3, 144, -4},   {-160, 144, -240}, // -4.5 rounds up, as 4.5 does
        {-1, 120, -1},   {0, 192, 0},       {284, 192, 568},
        {1, 0, 1},                           // no DPI known: as laid out
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScalePixels(c.design, c.dpi), c.expected) << c.design << " at " << c.dpi;
}

TEST(UnscalePixels, TakesAScaledSizeBackToTheLayouts) {
    for (int dpi : {96, 120, 144, 168, 192, 288})
        for (int design : {0, 1, 7, 13, 215, 560, 780, -3})
            EXPECT_EQ(UnscalePixels(ScalePixels(design, dpi), dpi), design) << design << " at " << dpi;
    EXPECT_EQ(UnscalePixels(1171, 144), 781);  // a width the user dragged: the nearest layout pixel
}

}  // namespace
}  // namespace zorvel::forms
