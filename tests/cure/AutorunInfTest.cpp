#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cure/AutorunInf.h"

namespace zorvel::cure {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace std::string_literals;

struct AutorunCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> commands;
};

std::ostream& operator<<(std::ostream& out, const AutorunCase& c) { return out << c.name; }

// UTF-16LE with its byte-order mark, for ASCII text.
std::string Utf16(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char c : text) bytes += std::string{c, '\0'};
    return bytes;
}

const AutorunCase kAutorunCases[] = {
    {"WormsKeysInAnyCase",
     "[AutoRun]\r\nOPEN=rundll32.exe .\\RECYCLER\\x.vmx,main\r\nShellExecute=RECYCLER\\x.exe\r\n"
     "shell\\Open\\Command=rundll32.exe .\\RECYCLER\\x.vmx,main\r\nshell\\explore\\command = x.exe /e \r\n",
     {"rundll32.exe .\\RECYCLER\\x.vmx,main", "RECYCLER\\x.exe", "rundll32.exe .\\RECYCLER\\x.vmx,main", "x.exe /e"}},
    {"JunkLinesAndBinaryBytesBetweenTheKeys",
     "[autorun]\n;kjhsdf98\nasdkjh\n\x01\x02\xff\xfe\0\x90\n  open = x.exe\n\0\0\x7f==\nshell\\\\command=y.exe\n"
                 "shell\\a\\b\\command=z.exe\nshellexecute=\n"s,
     {"x.exe"}},
    {"OtherSectionsAndTheVendorsIconAndLabel",
     "[DeviceInstall]\r\nopen=driver.exe\r\n[autorun]\r\nicon=logo.ico\r\nlabel=KINGSTON\r\nshell=open\r\n"
     "[autorun.amd64]\r\nopen=setup64.exe\r\n[ autorun ]\r\naction=Run\r\nopen=setup.exe\r\n",
     {"setup.exe"}},
    {"KeysBeforeAnySectionOrInABrokenOne", "open=a.exe\r\n[autorun\r\nopen=b.exe\r\n", {}},
    {"Utf16WithItsMark", Utf16("[autorun]\r\nopen=RECYCLER\\x.exe\r\n"), {"RECYCLER\\x.exe"}},
    {"Utf8WithItsMark", "\xEF\xBB\xBF[autorun]\nopen=x.exe", {"x.exe"}},
    {"Empty", "", {}},
};

class AutorunTable : public ::testing::TestWithParam<AutorunCase> {};

TEST_P(AutorunTable, GivesTheCommandsOfTheAutorunSection) {
    EXPECT_THAT(AutorunCommands(GetParam().bytes), ElementsAreArray(GetParam().commands));
}

INSTANTIATE_TEST_SUITE_P(Autorun, AutorunTable, ::testing::ValuesIn(kAutorunCases),
                         [](const ::testing::TestParamInfo<AutorunCase>& info) { return info.param.name; });

TEST(Autorun, ReadsOnlyTheFirst64KibAndAtMost64Commands) {
    const std::string head = "[autorun]\r\nopen=near.exe\r\n";
    const std::string padding(kMaxAutorunBytes - head.size() - 4, 'j');
    EXPECT_THAT(AutorunCommands(head + padding + "\r\nopen=far.exe\r\n"), ElementsAre("near.exe"));

    std::string many = "[autorun]\n";
    for (int i = 0; i < 1000; ++i) many += "shell\\v" + std::to_string(i) + "\\command=x" + std::to_string(i) + ".exe\n";
    const std::vector<std::string> commands = AutorunCommands(many);
    ASSERT_EQ(commands.size(), kMaxAutorunCommands);
    EXPECT_EQ(commands.back(), "x63.exe");
}

TEST(Autorun, ACommandIsAShortcutOfTheRoot) {
    const ShellLink quoted = AutorunCommandAsLink("\"RECYCLER\\my x.exe\" /go now");
    EXPECT_EQ(quoted.relativePath, "RECYCLER\\my x.exe");
    EXPECT_EQ(quoted.arguments, "/go now");
    const ShellLink bare = AutorunCommandAsLink("rundll32.exe .\\RECYCLER\\x.vmx,main");
    EXPECT_EQ(bare.relativePath, "rundll32.exe");
    EXPECT_EQ(bare.arguments, ".\\RECYCLER\\x.vmx,main");
    EXPECT_TRUE(bare.workingDir.empty() && bare.linkInfoPath.empty() && bare.idListPath.empty());
}

TEST(Autorun, OnlyAHiddenOrSystemFileOfThatNameIsRead) {
    EXPECT_TRUE(IsHiddenAutorun({"autorun.inf", drive::kAttributeHidden}));
    EXPECT_TRUE(IsHiddenAutorun({"AUTORUN.INF", drive::kAttributeSystem | drive::kAttributeReadOnly}));
    EXPECT_FALSE(IsHiddenAutorun({"autorun.inf", drive::kAttributeReadOnly})) << "a vendor's, visible";
    EXPECT_FALSE(IsHiddenAutorun({"autorun.inf", drive::kAttributeHidden | drive::kAttributeFolder})) << "a folder guards the name";
    EXPECT_FALSE(IsHiddenAutorun({"autorun.inf.txt", drive::kAttributeHidden}));
}

}  // namespace
}  // namespace zorvel::cure
