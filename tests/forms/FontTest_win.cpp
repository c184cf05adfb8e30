// The window fonts as the form layer makes them on this system: every text of the windows is
// Russian, so whichever face stands for "MS Sans Serif" must have the Cyrillic letters.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "forms/Font.h"

namespace zorvel::forms {
namespace {

// Every letter the windows' own texts use, capitals and small.
const std::wstring kWindowTexts =
    L"Список подключенных устройств: Файлы на устройстве: Автоматический Подключено новое утройство "
    L"ПРОВЕРИТЬ? инрформация выход Добавлен логический диск. 00:00:00";

struct FontCase {
    const char* what;
    TFont font;
};

TEST(WindowFont, DrawsEveryLetterOfTheWindowsTexts) {
    const FontCase cases[] = {
        {"window font", TFont{}},
        {"Device log font", TFont{.height = 12, .charSet = RUSSIAN_CHARSET}},
        {"check box font", TFont{.height = 5}},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.what);
        HGDIOBJ previous = SelectObject(dc, FontHandle(c.font));
        std::vector<WORD> glyphs(kWindowTexts.size());
        ASSERT_NE(GetGlyphIndicesW(dc, kWindowTexts.c_str(), static_cast<int>(kWindowTexts.size()), glyphs.data(),
                                   GGI_MARK_NONEXISTING_GLYPHS),
                  GDI_ERROR);
        for (size_t i = 0; i < glyphs.size(); ++i)
            EXPECT_NE(glyphs[i], 0xFFFF) << "no letter for U+" << std::hex << int(kWindowTexts[i]);
        EXPECT_EQ(GetTextCharset(dc), RUSSIAN_CHARSET);
        SelectObject(dc, previous);
    }
    DeleteDC(dc);
}

TEST(WindowFont, WindowFontHasTheCharacterHeightOfTheLayout) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, FontHandle(TFont{}));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 11);
    EXPECT_EQ(metrics.tmHeight, 13) << "the labels' height";
    SelectObject(dc, previous);
    DeleteDC(dc);
}

TEST(WindowFont, MissingFaceIsReplacedByAnInstalledSansSerifOne) {
    const std::wstring face = AvailableFace("No Such Face Here");
    EXPECT_NE(face, L"No Such Face Here");
    LOGFONTW query{};
    query.lfCharSet = RUSSIAN_CHARSET;
    wcsncpy(query.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &query,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
            *reinterpret_cast<bool*>(found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(found) << "the stand-in has Cyrillic letters";
}

}  // namespace
}  // namespace zorvel::forms
