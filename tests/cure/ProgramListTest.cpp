// The list of programs that the Load and Run values of the Windows key hold: only the virus's
// part of it is taken, and exactly that part put back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cure/ProgramList.h"

namespace zorvel::testing {
namespace {

using ::testing::ElementsAreArray;

TEST(ProgramList, NamesAreSplitByBlanksAndCommasAndKeptWholeInQuotes) {
    EXPECT_THAT(cure::ListedPrograms(" C:\\a.exe,C:\\b.exe\t \"C:\\My Tools\\c.exe\" ,, d.exe "),
                ElementsAreArray({"C:\\a.exe", "C:\\b.exe", "\"C:\\My Tools\\c.exe\"", "d.exe"}));
    EXPECT_THAT(cure::ListedPrograms("\"C:\\never closed x.exe"), ElementsAreArray({"\"C:\\never closed x.exe"}));
    EXPECT_TRUE(cure::ListedPrograms(" ,\t").empty());
}

struct RemoveCase {
    const char* what;
    std::string list;
    std::string program;
    std::optional<std::string> left;
};

TEST(ProgramList, OnlyTheNamedProgramLeavesTheList) {
    const std::vector<RemoveCase> cases = {
        {"alone", "C:\\Users\\u\\x.exe", "C:\\Users\\u\\x.exe", ""},
        {"first", "C:\\Users\\u\\x.exe C:\\Tools\\clock.exe", "C:\\Users\\u\\x.exe", "C:\\Tools\\clock.exe"},
        {"last", "C:\\Tools\\clock.exe, C:\\Users\\u\\x.exe", "C:\\Users\\u\\x.exe", "C:\\Tools\\clock.exe"},
        {"between", "a.exe C:\\Users\\u\\x.exe b.exe", "C:\\USERS\\u\\X.EXE", "a.exe b.exe"},
        {"quoted", "a.exe \"C:\\My x\\x.exe\"", "\"C:\\My x\\x.exe\"", "a.exe"},
        {"only its first time", "x.exe a.exe x.exe", "x.exe", "a.exe x.exe"},
        {"a name it only begins", "C:\\Users\\u\\x.exe.bak", "C:\\Users\\u\\x.exe", std::nullopt},
        {"not there", "a.exe", "x.exe", std::nullopt},
    };
    for (const RemoveCase& c : cases) {
        EXPECT_EQ(cure::WithoutProgram(c.list, c.program), c.left) << c.what;
    }
}

TEST(ProgramList, APartPutBackJoinsTheListOnce) {
    EXPECT_EQ(cure::WithProgram("", "C:\\Users\\u\\x.exe"), "C:\\Users\\u\\x.exe");
    EXPECT_EQ(cure::WithProgram("C:\\Tools\\clock.exe, ", "C:\\Users\\u\\x.exe"), "C:\\Tools\\clock.exe C:\\Users\\u\\x.exe");
    EXPECT_EQ(cure::WithProgram("a.exe C:\\users\\U\\x.EXE", "C:\\Users\\u\\x.exe"), "a.exe C:\\users\\U\\x.EXE");
    const std::string list = "a.exe C:\\Users\\u\\x.exe b.exe";
    EXPECT_EQ(cure::ListedPrograms(cure::WithProgram(*cure::WithoutProgram(list, "C:\\Users\\u\\x.exe"),
                                                     "C:\\Users\\u\\x.exe")).size(), 3u);
}

}  // namespace
}  // namespace zorvel::testing
