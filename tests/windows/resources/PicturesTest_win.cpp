#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/windows/resources/ResourceModule_win.h"
#include "windows/resources/ResourceNames.h"

namespace zorvel::test {
namespace {

using Pixel = std::pair<int, int>;  // x, y from the top-left

// A picture as the resource holds it: a 24-bit bottom-up DIB without a colour table.
struct Picture {
    int width = 0;
    int height = 0;
    size_t stride = 0;
    const uint8_t* bits = nullptr;

    COLORREF At(int x, int y) const {
        const uint8_t* p = bits + size_t(height - 1 - y) * stride + size_t(x) * 3;
        return RGB(p[2], p[1], p[0]);
    }
    // The colour that drawing leaves out: that of the bottom-left pixel.
    COLORREF TransparentColour() const { return At(0, height - 1); }
};

Picture ReadPicture(const wchar_t* name) {
    auto bytes = ResourceBytes(RT_BITMAP, name);
    BITMAPINFOHEADER header{};
    if (bytes.size() < sizeof header) return {};
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.biSize != sizeof header || header.biBitCount != 24 || header.biCompression != BI_RGB ||
        header.biClrUsed != 0 || header.biHeight <= 0)
        return {};
    Picture picture{header.biWidth, header.biHeight, (size_t(header.biWidth) * 3 + 3) & ~size_t{3},
                    bytes.data() + sizeof header};
    if (bytes.size() < sizeof header + picture.stride * picture.height) return {};
    return picture;
}

struct PictureCase {
    const wchar_t* name;
    int width;
    int height;
};

const PictureCase kPictures[] = {
    {resources::MainBackground, 565, 284}, {resources::PromptBackground, 565, 284},
    {resources::CheckButton, 68, 24},      {resources::InfoButton, 92, 99},
    {resources::HideButton, 42, 23},       {resources::Credits, 314, 284},
};

TEST(Pictures, AreUncompressed24BitBitmapsOfTheirSizes) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        Picture raw = ReadPicture(c.name);
        ASSERT_NE(raw.bits, nullptr) << "missing, or not a bottom-up 24-bit BI_RGB bitmap";
        EXPECT_EQ(raw.width, c.width);
        EXPECT_EQ(raw.height, c.height);

        // Loaded the way the windows load it.
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageW(ModuleUnderTest(), c.name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr);
        DIBSECTION dib{};
        ASSERT_EQ(GetObjectW(bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib));
        EXPECT_EQ(dib.dsBm.bmWidth, c.width);
        EXPECT_EQ(dib.dsBm.bmHeight, c.height);
        EXPECT_EQ(dib.dsBmih.biBitCount, 24);
        EXPECT_EQ(dib.dsBmih.biCompression, static_cast<DWORD>(BI_RGB));
        DeleteObject(bitmap);
    }
}

// Each picture button shows the part of its picture that falls inside the button; pressed, the
// picture moves one pixel right and down. Wherever a pixel has the transparent colour, the
// button's own face shows through.
struct ButtonCase {
    const char* button;
    const wchar_t* picture;
    int width;
    int height;
    int left;  // the picture's top-left in the button, released
    int top;
    std::vector<Pixel> transparentReleased;
};

const ButtonCase kButtons[] = {
    {"main Button1", resources::CheckButton, 66, 22, 0, 0, {}},
    {"main SpeedButton1", resources::InfoButton, 73, 65, -9, -16, {}},
    {"main BitBtn1", resources::HideButton, 41, 16, 0, -3, {}},
    // Its bottom row shows, and with it the one transparent pixel at the bottom-left corner.
    {"prompt BitBtn1", resources::CheckButton, 67, 23, 0, -1, {{0, 23}}},
};

std::vector<Pixel> TransparentPixelsShown(const Picture& picture, const ButtonCase& c, int left, int top) {
    std::vector<Pixel> found;
    const COLORREF key = picture.TransparentColour();
    for (int y = std::max(0, -top); y < std::min(picture.height, c.height - top); ++y)
        for (int x = std::max(0, -left); x < std::min(picture.width, c.width - left); ++x)
            if (picture.At(x, y) == key) found.emplace_back(x, y);
    return found;
}

TEST(Pictures, ButtonFacesCoverTheirButtonsExceptTheirTransparentPixel) {
    for (const ButtonCase& c : kButtons) {
        SCOPED_TRACE(c.button);
        Picture picture = ReadPicture(c.picture);
        ASSERT_NE(picture.bits, nullptr);
        // Released, the picture reaches every edge of the button, so no frame shows.
        EXPECT_LE(c.left, 0);
        EXPECT_LE(c.top, 0);
        EXPECT_GE(c.left + picture.width, c.width);
        EXPECT_GE(c.top + picture.height, c.height);

        EXPECT_EQ(TransparentPixelsShown(picture, c, c.left, c.top), c.transparentReleased) << "released";
        EXPECT_THAT(TransparentPixelsShown(picture, c, c.left + 1, c.top + 1), ::testing::IsEmpty()) << "pressed";
    }
}

// The prompt draws its background from -3,-160 with transparency on; the stretch it shows must
// hold no pixel of the transparent colour, and it is the same stretch as in the main background.
TEST(Pictures, PromptBackgroundCoversThePromptAndMatchesTheMainOne) {
    Picture prompt = ReadPicture(resources::PromptBackground);
    Picture main = ReadPicture(resources::MainBackground);
    ASSERT_NE(prompt.bits, nullptr);
    ASSERT_NE(main.bits, nullptr);
    const COLORREF key = prompt.TransparentColour();
    std::vector<Pixel> transparent, different;
    for (int y = 160; y <= 256; ++y)
        for (int x = 3; x <= 217; ++x) {
            if (prompt.At(x, y) == key) transparent.emplace_back(x, y);
            if (prompt.At(x, y) != main.At(x, y)) different.emplace_back(x, y);
        }
    EXPECT_THAT(transparent, ::testing::IsEmpty());
    EXPECT_THAT(different, ::testing::IsEmpty());
}

}  // namespace
}  // namespace zorvel::test
