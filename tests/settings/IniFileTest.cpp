#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include <optional>

namespace zorvel::settings {
namespace {

using namespace std::string_literals;

std::string ToolsCheck(const std::string& value) { return "[tools]\r\ncheck=" + value + "\r\n"; }

TEST(IniFileCheck, ValuesTurnAutomaticModeOnOrOff) {
    struct Case {
        std::string file;
        bool on;
    };
    const Case cases[] = {
        {ToolsCheck("0"), false},           {ToolsCheck("00"), false},
        {ToolsCheck("0x0"), false},         {ToolsCheck("0X0"), false},
        {ToolsCheck("$0"), false},          {ToolsCheck(" 0"), false},
        {ToolsCheck("-0"), false},          {ToolsCheck("+0"), false},
        {ToolsCheck("x0"), false},          {ToolsCheck("$00000000"), false},
        {ToolsCheck("  -$0"), false},       {ToolsCheck("0000000000000000000000"), false},
        {ToolsCheck("1"), true},            {ToolsCheck("2"), true},
        {ToolsCheck("-1"), true},           {ToolsCheck("0x10"), true},
        {ToolsCheck("yes"), true},          {ToolsCheck(""), true},
        {ToolsCheck("0 "), true},           {ToolsCheck("\t0"), true},
        {ToolsCheck("0x"), true},           {ToolsCheck("$"), true},
        {ToolsCheck("2147483648"), true},   {ToolsCheck("-2147483649"), true},
        {ToolsCheck("$FFFFFFFF"), true},    {ToolsCheck("0x100000000"), true},
        {ToolsCheck("$100000000"), true},   {ToolsCheck("4294967296"), true},
        {"[tools]\r\n", true},              {"[files]\r\ncheck=0\r\n", true},
        {"", true},                         {"check=0\r\n", true},
        {"[TOOLS]\r\nCHECK=0\r\n", false},  {"[tools]\r\ncheck=0\r\ncheck=1\r\n", false},
        {"[tools]\r\ncheck=1\r\n[tools]\r\ncheck=0\r\n", true},
    };
    for (const Case& c : cases) {
        const TIniFile ini(c.file);
        EXPECT_EQ(ini.ReadBool("tools", "check", true), c.on) << c.file;
    }
    // The default decides only where nothing reads as a number.
    EXPECT_FALSE(TIniFile("").ReadBool("tools", "check", false));
    EXPECT_TRUE(TIniFile(ToolsCheck("7")).ReadBool("tools", "check", false));
}

TEST(IniFileCheck, IntegersWithinAndBeyondTheirRange) {
    constexpr int32_t kDefault = 12345;
    struct Case {
        std::string text;
        int32_t value;
    };
    const Case cases[] = {
        {"2147483647", 2147483647},   {"-2147483648", INT32_MIN},     {"2147483648", kDefault},
        {"-2147483649", kDefault},    {"+17", 17},                    {" -0x10", -16},
        {"0x10", 16},                 {"0X1f", 31},                   {"$7FFFFFFF", 2147483647},
        {"$80000000", INT32_MIN},     {"$FFFFFFFF", -1},              {"-$FFFFFFFF", 1},
        {"0xFFFFFFFF", -1},           {"0x100000000", kDefault},      {"$0000000000FF", 255},
        {"x1A", 26},                  {"X1a", 26},                    {"$-1", kDefault},
        {"- 1", kDefault},            {"+-1", kDefault},              {"1 ", kDefault},
        {"1x", kDefault},             {"12a", kDefault},              {"", kDefault},
        {"-", kDefault},              {"0x", kDefault},               {"$G", kDefault},
        {"99999999999999999999999", kDefault},
    };
    for (const Case& c : cases) {
        const TIniFile ini("[s]\r\nk=" + c.text + "\r\n");
        EXPECT_EQ(ini.ReadInteger("s", "k", kDefault), c.value) << '"' << c.text << '"';
    }
}

TEST(IniFileRead, LinesNamesAndValues) {
    struct Case {
        std::string file;
        std::string section;
        std::string key;
        std::optional<std::string> value;  // nullopt: the default comes back
    };
    const Case cases[] = {
        {"[Files]\r\nFILE1=a\r\n", "files", "file1", "a"},
        {"[\xD4\xC0\xC9\xCB\xDB]\r\n\xCA\xEB\xFE\xF7=\xE1\r\n", "файлы", "КЛЮЧ", "б"},  // [ФАЙЛЫ] Ключ=б
        {"[s]\r\nk=1\r\nK=2\r\n", "s", "k", "1"},
        {"[s]\r\nk=1\r\n[S]\r\nk=2\r\nn=3\r\n", "s", "n", std::nullopt},
        {"  [ s ] tail\r\n  k\t = \t v \r\n", "s", "k", " \t v "},
        {"[s]\r\nk=a\rb\r\n", "s", "k", "a\rb"},
        {"[s]\r\nk=v\r\r\n", "s", "k", "v\r"},
        {"[s]\r\nk=v\r", "s", "k", "v\r"},
        {"[s]\nk=v\n", "s", "k", "v"},
        {"[s]\r\nk=v", "s", "k", "v"},
        {"[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
        {"[s]\r\nk=\r\n", "s", "k", ""},
        {"[s]\r\n=v\r\n", "s", "", "v"},
        {"[s]\r\n;k=v\r\n", "s", "k", std::nullopt},
        {"[s]\r\n  ;k=v\r\n", "s", "k", std::nullopt},
        {"k=v\r\n[s]\r\n", "s", "k", std::nullopt},
        {"[s]\r\nk v\r\n", "s", "k v", std::nullopt},
        {"[s]\r\n[t\r\nk=v\r\n", "s", "k", "v"},
        {"[s]\r\nk=a\0b\r\n"s, "s", "k", "a\0b"s},
        {"\xEF\xBB\xBF[s]\r\nk=v\r\n", "s", "k", "v"},
        {"[s]\rk=v\r\n", "s", "k", std::nullopt},  // a lone CR does not end a line
        {"[s]\r\nk=\xCF\xF0\xE8\r\n", "s", "k", "При"},
        {"[s]\r\nk=1\r\n[t]\r\nk=2\r\n", "t", "k", "2"},
    };
    for (const Case& c : cases) {
        const TIniFile ini(c.file);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.value.value_or("<default>"))
            << testing::PrintToString(c.file);
    }
}

TEST(IniFileRead, SectionListsEveryKeyNameInFileOrder) {
    const TIniFile ini(
        "[files]\r\nfile2=b\r\n; note\r\nfile1=a\r\n\xCC\xEE\xE9=x\r\nFILE1=c\r\n\r\n=e\r\n[other]\r\nz=1\r\n[FILES]\r\nlate=1\r\n");
    std::vector<std::string> names{"stale"};
    ini.ReadSection("files", names);
    EXPECT_EQ(names, (std::vector<std::string>{"file2", "file1", "Мой", "FILE1", ""}));
    ini.ReadSection("missing", names);
    EXPECT_TRUE(names.empty());
}

TEST(IniFileRead, ValueComesBackCutTo2047Characters) {
    std::string exact;
    for (int i = 0; i < 2047; ++i) exact += "Ж";
    const TIniFile ini("[s]\r\nexact=" + std::string(2047, '\xC6') + "\r\nlong=" + std::string(2046, 'a') +
                       "\xC6\xC6\xC6" + "\r\n");
    EXPECT_EQ(ini.ReadString("s", "exact", ""), exact);
    EXPECT_EQ(ini.ReadString("s", "long", ""), std::string(2046, 'a') + "Ж");
}

TEST(IniFileWrite, EditsLandWhereTheyBelongAndLeaveTheRestAlone) {
    struct Write {
        std::string section, key, value;
    };
    struct Case {
        std::string before;
        std::vector<Write> writes;
        std::string after;
    };
    const Case cases[] = {
        {"", {{"tools", "check", "1"}}, "[tools]\r\ncheck=1\r\n"},
        {"", {{"tools", "check", "1"}, {"files", "file1", "a"}, {"files", "file2", "b"}},
         "[tools]\r\ncheck=1\r\n[files]\r\nfile1=a\r\nfile2=b\r\n"},
        {"; mine\n[tools]\ncheck=0\nx=y\n", {{"tools", "check", "1"}}, "; mine\n[tools]\ncheck=1\nx=y\n"},
        {"[tools]\r\n check = 0 \r\n", {{"tools", "check", "1"}}, "[tools]\r\n check =1\r\n"},
        {"[TOOLS]\r\nCHECK=0\r\n", {{"tools", "check", "1"}}, "[TOOLS]\r\nCHECK=1\r\n"},
        {"[a]\r\nk=1\r\n\r\n;c\r\n[b]\r\nz=1\r\n", {{"a", "n", "2"}},
         "[a]\r\nk=1\r\nn=2\r\n\r\n;c\r\n[b]\r\nz=1\r\n"},
        {"[a]\r\n[b]\r\n", {{"a", "k", "v"}}, "[a]\r\nk=v\r\n[b]\r\n"},
        {"[a]", {{"a", "k", "v"}}, "[a]\r\nk=v\r\n"},
        {"[a]\r\nk=1", {{"a", "n", "2"}}, "[a]\r\nk=1\r\nn=2\r\n"},
        {"[a]\r\nk=", {{"a", "k", "v"}}, "[a]\r\nk=v"},
        {"[a]\r\nk=1", {{"b", "x", "y"}}, "[a]\r\nk=1\r\n[b]\r\nx=y\r\n"},
        {"junk\r", {{"b", "x", "y"}}, "junk\r\r\n[b]\r\nx=y\r\n"},
        {"[a]\r\nk=1\r\nk=2\r\n", {{"a", "k", "3"}}, "[a]\r\nk=3\r\nk=2\r\n"},
        {"[a]\r\nk=1\r\n[b]\r\n[A]\r\nn=1\r\n", {{"a", "n", "2"}}, "[a]\r\nk=1\r\nn=2\r\n[b]\r\n[A]\r\nn=1\r\n"},
        {"[a]\r\nk=1\r\n", {{"a", "k", "x\ny\r\nz"}}, "[a]\r\nk=x y\r z\r\n"},
        {"[a]\nk=1\nj=2", {{"a", "k", "v\r"}, {"a", "j", "w\r"}}, "[a]\nk=v\r\r\nj=w\r"},
        {"[a]\r\n", {{"a", "k", "v\n[tools]\ncheck=0"}}, "[a]\r\nk=v [tools] check=0\r\n"},
        {"[a]\r\nk=old\r\n", {{"a", "k", "Привет 日"}}, "[a]\r\nk=\xCF\xF0\xE8\xE2\xE5\xF2 ?\r\n"},
        {"[a]\r\nk=1\r\n", {{"a", "n", "1"}, {"a", "n", "2"}, {"a", "k", "3"}}, "[a]\r\nk=3\r\nn=2\r\n"},
        {"[a]\r\nk=1\r\n[b]\r\nj=1\r\n", {{"b", "j", "2"}, {"a", "m", "3"}, {"a", "k", "4"}, {"b", "i", "5"}},
         "[a]\r\nk=4\r\nm=3\r\n[b]\r\nj=2\r\ni=5\r\n"},
    };
    for (const Case& c : cases) {
        TIniFile ini(c.before);
        for (const Write& w : c.writes) ini.WriteString(w.section, w.key, w.value);
        EXPECT_EQ(ini.Bytes(), c.after) << testing::PrintToString(c.before);
        EXPECT_TRUE(ini.Modified());
        // Whatever was written reads back from the result.
        const TIniFile again(ini.Bytes());
        const Write& last = c.writes.back();
        std::string expected = last.value;
        for (char& ch : expected) ch = ch == '\n' ? ' ' : ch;
        if (const size_t at = expected.find("日"); at != std::string::npos) {
            expected = expected.substr(0, at) + "?" + expected.substr(at + 3);
        }
        EXPECT_EQ(again.ReadString(last.section, last.key, "<default>"), expected);
    }
}

TEST(IniFileWrite, RewritingTheSameValueChangesNothing) {
    const std::string before = "[tools]\ncheck=1\n[files]\nfile1=\xCF\n";
    TIniFile ini(before);
    ini.WriteBool("tools", "check", true);
    ini.WriteString("FILES", "FILE1", "П");
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(ini.Bytes(), before);
    ini.WriteBool("tools", "check", false);
    EXPECT_TRUE(ini.Modified());
    EXPECT_EQ(ini.Bytes(), "[tools]\ncheck=0\n[files]\nfile1=\xCF\n");
}

TEST(IniFileWrite, NumberedWriteLandsAsSingleWritesWouldAlsoAfterEarlierWrites) {
    const std::vector<std::string> values{"a", "b", "c"};
    const std::string files[] = {
        "",
        "[files]\r\nfile3=old\r\nFILE1=x\r\nfile1=shadowed\r\nfile01=other\r\n",
        "[files]\r\nfile1=a\r\n",
    };
    for (const std::string& before : files) {
        TIniFile numbered(before);
        TIniFile single(before);
        // Keys added by earlier writes are found by the numbered write as by a single one.
        for (TIniFile* ini : {&numbered, &single}) {
            ini->WriteString("files", "FILE2", "earlier");
            ini->WriteString("files", "mine", "kept");
        }
        numbered.WriteNumbered("files", "file", values);
        for (size_t i = 0; i < values.size(); ++i) single.WriteString("files", "file" + std::to_string(i + 1), values[i]);
        EXPECT_EQ(numbered.Bytes(), single.Bytes()) << testing::PrintToString(before);
        EXPECT_EQ(numbered.ReadString("files", "file2", "<missing>"), "b");
    }
}

}  // namespace
}  // namespace zorvel::settings
