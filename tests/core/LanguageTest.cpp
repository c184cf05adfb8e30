#include "core/Language.h"

#include <gtest/gtest.h>

namespace zorvel {
namespace {

TEST(Language, RussianOnlyForARussianWindowsOfAnyRegion) {
    const struct {
        uint16_t uiLanguage;
        Language expected;
    } rows[] = {
        {0x0419, Language::Russian},  // Russian (Russia)
        {0x0819, Language::Russian},  // Russian (Moldova): the same language, another region
        {0x0409, Language::English},  // English (United States)
        {0x0422, Language::English},  // Ukrainian
        {0x0423, Language::English},  // Belarusian
        {0x0421, Language::English},  // Indonesian
        {0x0000, Language::English},  // none reported
    };
    for (const auto& row : rows) EXPECT_EQ(LanguageForUiLanguage(row.uiLanguage), row.expected) << row.uiLanguage;
}

TEST(Language, KeyIsRuOrEnAndAnythingElseLeavesTheChoiceToWindows) {
    EXPECT_EQ(LanguageFromKey("ru"), Language::Russian);
    EXPECT_EQ(LanguageFromKey(" EN\t"), Language::English);
    for (const char* other : {"", "de", "english", "r", "ru ru"}) EXPECT_EQ(LanguageFromKey(other), std::nullopt) << other;
    for (const Language language : {Language::Russian, Language::English}) {
        EXPECT_EQ(LanguageFromKey(KeyOfLanguage(language)), language);
    }
}

}  // namespace
}  // namespace zorvel
