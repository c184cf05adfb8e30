#include "core/Cp1251.h"

#include <gtest/gtest.h>

#include <set>

namespace zorvel {
namespace {

TEST(Cp1251, EveryByteDecodesToItsOwnCharacterAndBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Cp1251ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1251(utf8), all);
    std::set<std::string> distinct;
    for (int b = 0; b < 256; ++b) distinct.insert(Cp1251ToUtf8(std::string(1, static_cast<char>(b))));
    EXPECT_EQ(distinct.size(), 256u);
}

TEST(Cp1251, CharactersMapToTheirBytes) {
    struct Case {
        std::string utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"Привет, мир", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"},
        {"Ёё№", "\xA8\xB8\xB9"},
        {"ЂђЎўЈјҐґЄєЇїІіЅѕ", "\x80\x90\xA1\xA2\xA3\xBC\xA5\xB4\xAA\xBA\xAF\xBF\xB2\xB3\xBD\xBE"},
        {"€‰™«»—–…", "\x88\x89\x99\xAB\xBB\x97\x96\x85"},
        {"\xC2\x98", "\x98"},  // the byte Windows-1251 leaves unassigned: U+0098
        {std::string("a\0\r\x7F", 4), std::string("a\0\r\x7F", 4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(Cp1251ToUtf8(c.bytes), c.utf8) << c.utf8;
        // Appended after text already there, of a length that puts the eight-byte steps off their stride.
        std::string appended = "E:\\Папка\\x";
        AppendCp1251AsUtf8(c.bytes, appended);
        EXPECT_EQ(appended, "E:\\Папка\\x" + c.utf8) << c.utf8;
    }
}

TEST(Cp1251, WhatItCannotHoldBecomesAQuestionMark) {
    struct Case {
        std::string utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"日本", "??"},
        {"x\xF0\x9F\x98\x80y", "x?y"},        // one character outside the BMP: one "?"
        {"\xC3\xA9t\xC3\xA9", "?t?"},          // é is not Cyrillic
        {"\xFF\x80", "??"},                    // bytes that are not UTF-8
        {"\xD0", "?"},                         // cut short
        {"\xD0\x9F\xD0", "\xCF?"},
        {"\xC0\xAF", "??"},                    // overlong
        {"\xED\xA0\x80", "?"},                 // an encoded surrogate
        {"\xE0\x80\xAF", "???"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.bytes) << c.utf8;
}

TEST(Cp1251, FoldsLatinAndCyrillicCase) {
    const auto& fold = Cp1251FoldTable();
    const std::pair<unsigned char, unsigned char> pairs[] = {
        {'A', 'a'}, {'Z', 'z'}, {0xC0, 0xE0}, {0xDF, 0xFF}, {0xA8, 0xB8}, {0x80, 0x90},
        {0x81, 0x83}, {0x8A, 0x9A}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
        {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
    };
    for (const auto& [upper, lower] : pairs) {
        EXPECT_EQ(fold[upper], lower) << int(upper);
        EXPECT_EQ(fold[lower], lower) << int(lower);
    }
    for (const int other : {int('1'), int('['), int('_'), 0x98, 0xB9, 0xA0, 0x00}) EXPECT_EQ(fold[other], other);
}

}  // namespace
}  // namespace zorvel
