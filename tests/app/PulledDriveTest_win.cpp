// A flash drive pulled out while the real zorvel.exe is restoring its large root.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "tests/app/ProgramUnderTest_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/InfectedRoot_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/UnixCommand_win.h"

namespace zorvel::testing {
namespace {

const std::string kStars = "  *   *   *  ";
const std::string kFoundAndRestored = " файлов найденно и востановленно!!!";
constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Whether any shortcut is left in the root: once none is, the restore pass has begun.
bool ShortcutsLeft(char letter) {
    WIN32_FIND_DATAW data;
    const std::wstring pattern = LongPath(std::string(1, letter) + ":\\*.lnk");
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

// The pass ends quietly with what it had handled: no crash, no error box, no hang; the lines so far
// and the summary stay listed, the report counts them, and nothing it did not list was changed,
// on the drive or beside it.
TEST(PulledDrive, RecoveryEndsQuietlyWithTheCountOfWhatItHandled) {
    const InfectedRoot root{TestDrive(0), 10000};
    root.Fill();
    // Hidden files beside the drive's folder and on another drive: never the pass's business.
    const char other = TestDrive(1);
    EmptyDrive(other);
    MakeFile(std::string(1, other) + ":\\bystander.dat", kHiddenSystem, "x");
    const std::string besideUnix = UnixFolderOfDrive(root.letter) + "-beside";
    RunUnixCommand("rm -rf '" + besideUnix + "' && mkdir '" + besideUnix + "'");
    const std::string beside = Narrow(WinePathOfUnixPath(besideUnix)) + "\\bystander.dat";
    MakeFile(beside, kHiddenSystem, "x");

    ProgramDriver program(WinePathOfUnixPath(programPath), MakeScratchFolder(L"PulledDrive"));
    ASSERT_TRUE(program.AutomaticMode());
    PulledDrive drive(root.letter);
    auto answer = program.Arrive(root.letter);
    ASSERT_TRUE(ProgramDriver::WaitUntil([&] { return !ShortcutsLeft(root.letter); }, 60s, 1ms));
    drive.Pull();

    const auto box = program.WaitForMessageBox(120s);
    ASSERT_TRUE(box) << "no report box: the program hangs";
    EXPECT_EQ(program.OpenMessageBoxes().size(), 1u);
    EXPECT_FALSE(box->hasIcon) << "an error box: " << box->text;
    const std::string countText = box->text.substr(0, box->text.find(' '));
    const int count = std::stoi(countText);
    EXPECT_EQ(box->text, countText + kFoundAndRestored);
    std::cout << "The drive went after " << count << " of " << root.Survivors() << " entries\n";
    EXPECT_LT(count, root.Survivors()) << "the pass went on after the drive had gone";
    ProgramDriver::CloseMessageBox(*box);
    EXPECT_EQ(answer.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(program.ExitCode()) << "the program ended";

    const std::vector<std::string> lines = program.FilesList();
    ASSERT_EQ(lines.size(), static_cast<size_t>(count) + 1);
    EXPECT_EQ(lines.back(), kStars + "\r" + countText + kFoundAndRestored + "\r" + kStars);
    const std::set<std::string> listed(lines.begin(), lines.end() - 1);
    EXPECT_EQ(listed.size(), static_cast<size_t>(count)) << "an entry listed twice";

    // Back in, the drive shows what was done: every listed entry restored but the one whose reset
    // met the pulled drive, and no other entry changed.
    drive.PlugBackIn();
    int restoredButNotListed = 0;
    int listedButNotRestored = 0;
    for (const std::string& name : ListNames(std::string(1, root.letter) + ":\\")) {
        const std::string path = std::string(1, root.letter) + ":\\" + name;
        const bool restored = (Attributes(path) & kHiddenSystem) == 0;
        const bool wasListed = listed.count(path) == 1;
        restoredButNotListed += restored && !wasListed;
        listedButNotRestored += wasListed && !restored;
    }
    EXPECT_EQ(restoredButNotListed, 0);
    EXPECT_LE(listedButNotRestored, 1);
    EXPECT_EQ(Attributes(std::string(1, other) + ":\\bystander.dat") & kHiddenSystem, kHiddenSystem);
    EXPECT_EQ(Attributes(beside) & kHiddenSystem, kHiddenSystem);

    root.Clear();
    RunUnixCommand("rm -rf '" + besideUnix + "'");
}

}  // namespace
}  // namespace zorvel::testing
