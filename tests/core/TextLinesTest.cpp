#include "core/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvel {
namespace {

using namespace std::string_literals;

TEST(TextLines, KeepsEveryLineWholeAndInOrder) {
    TextLines lines{"E:\\a", "", "line with\0nul"s, "Папка"};
    lines.AddWritten([](std::string& text) { text += "written in place"; });
    lines.push_back("");
    EXPECT_EQ(lines.Strings(), (std::vector<std::string>{"E:\\a", "", "line with\0nul"s, "Папка", "written in place", ""}));
    EXPECT_EQ(lines.back(), "");
    EXPECT_TRUE(TextLines{}.empty());
    // Lines end where they end: two lists of the same bytes cut differently are not the same.
    EXPECT_NE((TextLines{"ab", "c"}), (TextLines{"a", "bc"}));
}

// A repeated key of window.ini copies an earlier line of the list: the copy must survive the
// buffer moving as it grows.
TEST(TextLines, ALineCopiedFromTheListItselfSurvivesItsGrowth) {
    TextLines lines;
    lines.push_back(std::string(100, 'x'));
    for (int i = 0; i < 200; ++i) lines.push_back(lines[0]);
    for (const std::string_view line : lines) ASSERT_EQ(line, std::string(100, 'x'));
    EXPECT_EQ(lines.size(), 201u);
}

}  // namespace
}  // namespace zorvel
