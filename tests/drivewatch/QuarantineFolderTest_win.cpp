// The quarantine folder on a real disk: what it refuses to reach on a drive, and what a large run
// leaves in its files.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/Utf16.h"
#include "drivewatch/QuarantineFolder_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::drivewatch {
namespace {

using namespace zorvel::testing;
using ::testing::ElementsAre;

std::string NewQuarantine(const wchar_t* hint) { return Narrow(MakeScratchFolder(hint)) + "\\quarantine"; }

// Paths the payload rule never gives: with "\\?\" nothing is normalised for them, so each would
// reach a file other than the one its text names, or none.
TEST(QuarantineFolder, TakesOnlyPlainDrivePaths) {
    EmptyDrive('E');
    MakeFolder("E:\\dir");
    MakeFile("E:\\x.vbs", FILE_ATTRIBUTE_HIDDEN, "script");
    QuarantineFolder quarantine(NewQuarantine(L"plain-paths"));
    quarantine.BeginRun('E');
    for (const char* path : {"E:\\dir\\..\\x.vbs", "E:\\.\\x.vbs", "E:\\dir\\\\..\\x.vbs", "E:\\x.vbs\\", "E:x.vbs",
                             "E:\\dir/../x.vbs", "\\\\?\\E:\\x.vbs", "x.vbs"}) {
        EXPECT_FALSE(quarantine.IsFile(path)) << path;
        EXPECT_FALSE(quarantine.QuarantineFile(path, "E:\\a.lnk")) << path;
        EXPECT_FALSE(quarantine.ReadShortcut(path)) << path;
    }
    quarantine.EndRun();
    EXPECT_TRUE(Exists("E:\\x.vbs"));
    EXPECT_TRUE(quarantine.IsFile("E:\\x.vbs"));
    EXPECT_FALSE(quarantine.IsFile("E:\\dir")) << "a folder is no file";
}

// Enough shortcuts that the record is written in several batches; a name with a line break (which a
// drive formatted elsewhere may hold) stays on its own line.
TEST(QuarantineFolder, ALargeRunKeepsEveryShortcutWhereItsRecordLineSays) {
    const std::string folder = NewQuarantine(L"large-run");
    QuarantineFolder quarantine(folder);
    quarantine.BeginRun('E');
    constexpr int kShortcuts = 2000;
    std::string expected;
    for (int i = 0; i < kShortcuts; ++i) {
        const std::string bytes = "link " + std::to_string(i) + std::string(static_cast<size_t>(i % 7), '#');
        const std::string name = i == 1000 ? "E:\\two\nlines.lnk" : "E:\\link" + std::to_string(i) + ".lnk";
        ASSERT_TRUE(quarantine.KeepShortcut(name, bytes)) << i;
        expected += bytes;
    }
    quarantine.EndRun();

    const auto runs = ListNames(folder);
    ASSERT_EQ(runs.size(), 1u);
    const std::string run = folder + "\\" + runs[0];
    EXPECT_THAT(ListNames(run), ElementsAre("record.txt", "shortcuts.bin"));
    EXPECT_EQ(ReadFileBytes(Widen(run + "\\shortcuts.bin")), expected);
    const std::string record = ReadFileBytes(Widen(run + "\\record.txt"));
    size_t lines = 0;
    for (size_t at = record.find("\tярлык\t"); at != std::string::npos; at = record.find("\tярлык\t", at + 1)) ++lines;
    EXPECT_EQ(lines, static_cast<size_t>(kShortcuts));
    EXPECT_NE(record.find("\tярлык\tE:\\two?lines.lnk\tshortcuts.bin\t"), std::string::npos);
    const std::string last = "ярлык\tE:\\link1999.lnk\tshortcuts.bin\tсмещение " +
                             std::to_string(expected.size() - (5 + 4 + 1999 % 7)) + "\tдлина " +
                             std::to_string(5 + 4 + 1999 % 7) + "\r\n";
    EXPECT_TRUE(record.ends_with(last)) << record.substr(record.size() - 200);

    // The next run gets a folder of its own, whatever the clock says.
    quarantine.BeginRun('E');
    ASSERT_TRUE(quarantine.KeepShortcut("E:\\again.lnk", "x"));
    quarantine.EndRun();
    EXPECT_EQ(ListNames(folder).size(), 2u);
}

}  // namespace
}  // namespace zorvel::drivewatch
