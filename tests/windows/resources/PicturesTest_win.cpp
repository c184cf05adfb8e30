#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/Exception.h"
#include "core/Language.h"
#include "forms/ResourcePicture.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/Screen_win.h"
#include "tests/windows/resources/ResourceModule_win.h"
#include "windows/resources/ResourceNames.h"

namespace zorvel::test {
namespace {

using testing::Pixels;
using Pixel = std::pair<int, int>;  // x, y from the top-left

// A picture of the module under test as a window gets it: decoded from its PNG.
Pixels Decoded(const wchar_t* name, Language language) {
    HBITMAP picture = forms::DecodeResourcePicture(ModuleUnderTest(), name, language);
    Pixels pixels = testing::PixelsOf(picture);
    DeleteObject(picture);
    return pixels;
}

// The 24-bit BMP that a Russian picture was before it was stored compressed, as the system reads it.
Pixels FormerBitmap(const char* file) {
    const std::wstring path = testing::WinePathOfUnixPath(std::string(ZORVEL_FORMER_BITMAPS) + "/" + file);
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap) throw Exception("cannot read " + std::string(file));
    Pixels pixels = testing::PixelsOf(bitmap);
    DeleteObject(bitmap);
    return pixels;
}

// The pixels where `a` and `b` differ inside or outside `area`, a few of them described.
struct Difference {
    int count = 0;
    std::string first;
};
Difference Compare(const Pixels& a, const Pixels& b, const RECT& area, bool inside) {
    Difference found;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const POINT at{x, y};
            if (PtInRect(&area, at) != inside || a.At(x, y) == b.At(x, y)) continue;
            if (found.count++ < 3)
                found.first += " " + std::to_string(x) + "," + std::to_string(y) + ": " + testing::Hex(a.At(x, y)) +
                               " / " + testing::Hex(b.At(x, y));
        }
    return found;
}

struct PictureCase {
    const wchar_t* name;
    const char* formerBitmap;
    int width;
    int height;
    RECT words;  // where its lettering is; empty for a picture without words
};

const PictureCase kPictures[] = {
    {resources::MainBackground, "main_background.bmp", 565, 284, {100, 0, 565, 34}},
    {resources::PromptBackground, "prompt_background.bmp", 565, 284, {100, 0, 565, 34}},
    {resources::CheckButton, "check_button.bmp", 68, 24, {0, 0, 68, 24}},
    {resources::InfoButton, "info_button.bmp", 92, 99, {9, 56, 83, 82}},
    {resources::HideButton, "hide_button.bmp", 42, 23, {}},
    {resources::Credits, "credits.bmp", 314, 284, {14, 10, 236, 202}},
};

TEST(Pictures, RussianOnesAreThePixelsOfTheBitmapsTheyReplace) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.formerBitmap);
        const Pixels decoded = Decoded(c.name, Language::Russian);
        const Pixels former = FormerBitmap(c.formerBitmap);
        ASSERT_EQ(decoded.Width(), c.width);
        ASSERT_EQ(decoded.Height(), c.height);
        ASSERT_EQ(former.Width(), c.width);
        ASSERT_EQ(former.Height(), c.height);
        const Difference differ = Compare(decoded, former, RECT{0, 0, c.width, c.height}, true);
        EXPECT_EQ(differ.count, 0) << "decoded / former:" << differ.first;
    }
}

// The same picture with other words: the same size, the same pixels wherever there is no lettering,
// other pixels where there is.
TEST(Pictures, EnglishOnesAreTheRussianOnesLetteredInEnglish) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.formerBitmap);
        const Pixels english = Decoded(c.name, Language::English);
        const Pixels russian = Decoded(c.name, Language::Russian);
        ASSERT_EQ(english.Width(), c.width);
        ASSERT_EQ(english.Height(), c.height);
        const Difference outside = Compare(english, russian, c.words, false);
        EXPECT_EQ(outside.count, 0) << "English / Russian outside the words:" << outside.first;
        if (!IsRectEmpty(&c.words)) {
            EXPECT_GT(Compare(english, russian, c.words, true).count, 50) << "not lettered anew";
        }
    }
}

TEST(Pictures, AMissingOrDamagedPictureIsAnErrorThatNamesIt) {
    struct Case {
        const wchar_t* name;
        const char* message;
    };
    const Case cases[] = {{L"NOSUCHPICTURE", "Resource NOSUCHPICTURE not found"},
                          {L"TRUNCATED", "Picture TRUNCATED is not valid"}};
    for (const Case& c : cases) {
        try {
            HBITMAP picture = forms::DecodeResourcePicture(GetModuleHandleW(nullptr), c.name, Language::Russian);
            DeleteObject(picture);
            ADD_FAILURE() << c.message << ": decoded";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Every window asks for its pictures by name; it gets them in the program's language, and two
// windows showing the same picture share one decoded copy.
TEST(Pictures, TheProgramsPicturesAreInItsLanguageAndDecodedOnce) {
    SetProgramLanguage(Language::English);
    HBITMAP first = forms::ProgramPicture(resources::CheckButton);
    HBITMAP again = forms::ProgramPicture(resources::CheckButton);
    SetProgramLanguage(Language::Russian);
    EXPECT_EQ(again, first);
    HBITMAP english = forms::DecodeResourcePicture(GetModuleHandleW(nullptr), resources::CheckButton, Language::English);
    EXPECT_EQ(Compare(testing::PixelsOf(first), testing::PixelsOf(english), RECT{0, 0, 68, 24}, true).count, 0);
    DeleteObject(english);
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

// The colour that drawing leaves out: that of the bottom-left pixel.
testing::Rgb TransparentColour(const Pixels& picture) { return picture.At(0, picture.Height() - 1); }

std::vector<Pixel> TransparentPixelsShown(const Pixels& picture, const ButtonCase& c, int left, int top) {
    std::vector<Pixel> found;
    const testing::Rgb key = TransparentColour(picture);
    for (int y = std::max(0, -top); y < std::min(picture.Height(), c.height - top); ++y)
        for (int x = std::max(0, -left); x < std::min(picture.Width(), c.width - left); ++x)
            if (picture.At(x, y) == key) found.emplace_back(x, y);
    return found;
}

const Language kLanguages[] = {Language::Russian, Language::English};

const char* NameOf(Language language) { return language == Language::Russian ? "Russian" : "English"; }

TEST(Pictures, ButtonFacesCoverTheirButtonsExceptTheirTransparentPixel) {
    for (const Language language : kLanguages) {
        for (const ButtonCase& c : kButtons) {
            SCOPED_TRACE(std::string(NameOf(language)) + " " + c.button);
            const Pixels picture = Decoded(c.picture, language);
            // Released, the picture reaches every edge of the button, so no frame shows.
            EXPECT_LE(c.left, 0);
            EXPECT_LE(c.top, 0);
            EXPECT_GE(c.left + picture.Width(), c.width);
            EXPECT_GE(c.top + picture.Height(), c.height);

            EXPECT_EQ(TransparentPixelsShown(picture, c, c.left, c.top), c.transparentReleased) << "released";
            EXPECT_THAT(TransparentPixelsShown(picture, c, c.left + 1, c.top + 1), ::testing::IsEmpty()) << "pressed";
        }
    }
}

// The prompt draws its background from -3,-160 with transparency on; the stretch it shows must
// hold no pixel of the transparent colour, and it is the same stretch as in the main background.
TEST(Pictures, PromptBackgroundCoversThePromptAndMatchesTheMainOne) {
    for (const Language language : kLanguages) {
        SCOPED_TRACE(NameOf(language));
        const Pixels prompt = Decoded(resources::PromptBackground, language);
        const Pixels main = Decoded(resources::MainBackground, language);
        const testing::Rgb key = TransparentColour(prompt);
        std::vector<Pixel> transparent, different;
        for (int y = 160; y <= 256; ++y)
            for (int x = 3; x <= 217; ++x) {
                if (prompt.At(x, y) == key) transparent.emplace_back(x, y);
                if (prompt.At(x, y) != main.At(x, y)) different.emplace_back(x, y);
            }
        EXPECT_THAT(transparent, ::testing::IsEmpty());
        EXPECT_THAT(different, ::testing::IsEmpty());
    }
}

}  // namespace
}  // namespace zorvel::test
