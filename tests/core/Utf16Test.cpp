#include "core/Utf16.h"

#include <gtest/gtest.h>

namespace zorvel {
namespace {

struct RoundTrip {
    const char* label;
    std::string utf8;
    std::u16string utf16;
};

class Utf16RoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(Utf16RoundTrip, ConvertsBothWays) {
    const RoundTrip& c = GetParam();
    EXPECT_EQ(ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(FromUtf16(c.utf16), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16RoundTrip,
    ::testing::Values(
        RoundTrip{"empty", "", u""},
        RoundTrip{"ascii", "E:\\notes.lnk", u"E:\\notes.lnk"},
        RoundTrip{"cyrillic", "Добавлен логический диск.", u"Добавлен логический диск."},
        RoundTrip{"chinese", "文件.txt", u"文件.txt"},
        RoundTrip{"astral", "\xF0\x9F\x98\x80", u"\U0001F600"},
        RoundTrip{"carriage returns", "  *  \r0 x\r  *  ", u"  *  \r0 x\r  *  "},
        // A lone surrogate in a file name must survive the trip to UTF-8 and back.
        RoundTrip{"lone high surrogate", "a\xED\xA0\x80z", std::u16string{u'a', char16_t(0xD800), u'z'}},
        RoundTrip{"lone low surrogate", "\xED\xBF\xBF", std::u16string{char16_t(0xDFFF)}}),
    [](const auto& info) {
        std::string name;
        for (char ch : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(Utf16Malformed, InvalidBytesBecomeReplacementCharacters) {
    EXPECT_EQ(ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(ToUtf16("\xC3"), u"\uFFFD");             // truncated sequence
    EXPECT_EQ(ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");   // overlong form
}

}  // namespace
}  // namespace zorvel
