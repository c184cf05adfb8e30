#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quarantine/LongSpelling.h"

namespace zorvel::quarantine {
namespace {

using ::testing::ElementsAre;

// Short names that stand for long ones, by the path asked about; every question is kept.
struct ShortNames {
    std::map<std::string, std::string> longNames;  // "E:\Program Files\DATA~1" -> "data file"
    std::vector<std::string> asked;

    LongSpelling Spelling() {
        return LongSpelling([this](const std::string& path) -> std::optional<std::string> {
            asked.push_back(path);
            const auto found = longNames.find(path);
            if (found == longNames.end()) return std::nullopt;
            return found->second;
        });
    }
};

TEST(LongSpelling, ShortNamesAreSpeltLongInTheirFolderSpeltLong) {
    ShortNames names;
    names.longNames = {{"E:\\PROGRA~1", "Program Files"}, {"E:\\Program Files\\DATA~1", "data file.vbs"}};
    LongSpelling spelling = names.Spelling();
    EXPECT_EQ(spelling.Spell("E:\\PROGRA~1\\DATA~1"), "E:\\Program Files\\data file.vbs");
    EXPECT_EQ(spelling.Spell("E:\\progra~1\\Plain\\x.vbs"), "E:\\Program Files\\Plain\\x.vbs");
    EXPECT_EQ(spelling.Spell("E:\\PROGRA~1\\GONE~1"), "E:\\PROGRA~1\\GONE~1") << "a name not found: as given";
    EXPECT_EQ(spelling.Spell("E:\\PROGRA~1\\*~1"), "E:\\PROGRA~1\\*~1") << "a pattern is no name";
    EXPECT_THAT(names.asked,
                ElementsAre("E:\\PROGRA~1", "E:\\Program Files\\DATA~1", "E:\\Program Files\\GONE~1"));

    spelling.Forget();
    EXPECT_EQ(spelling.Spell("E:\\PROGRA~1"), "E:\\Program Files");
    EXPECT_EQ(names.asked.size(), 4u) << "a new run asks again";
}

// A chain of sixty-five names that all hold '~': spelling the file and every folder on the way
// asks about each name once, not once for each path it is in.
TEST(LongSpelling, EachNameOfAChainIsAskedAboutOnce) {
    ShortNames names;
    std::string path = "E:";
    std::string spelt = "E:";
    std::vector<std::string> paths;
    for (int i = 0; i < 65; ++i) {
        names.longNames[spelt + "\\A~" + std::to_string(i)] = "a " + std::to_string(i);
        path += "\\A~" + std::to_string(i);
        spelt += "\\a " + std::to_string(i);
        paths.push_back(path);
    }
    LongSpelling spelling = names.Spelling();
    EXPECT_EQ(spelling.Spell(path), spelt);
    for (auto folder = paths.rbegin(); folder != paths.rend(); ++folder) spelling.Spell(*folder);
    EXPECT_EQ(names.asked.size(), 65u);
}

}  // namespace
}  // namespace zorvel::quarantine
