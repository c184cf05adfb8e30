// The hiding folder's entries on real folders mapped as drive letters: listed through the folder's
// own handle, renamed into the root through each entry's checked handle, never over a name there.
#include <windows.h>

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Utf16.h"
#include "drive/FolderMoves_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"

namespace zorvel::drive {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using namespace zorvel::testing;

const std::string kNbsp = "\u00A0";
constexpr uint32_t kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

std::vector<std::string> Names(const std::vector<RootEntry>& entries) {
    std::vector<std::string> names;
    for (const RootEntry& entry : entries) names.push_back(entry.name);
    return names;
}

TEST(Win32FolderMoves, ListsTheFolderAndMovesEachEntryIntoTheRootNeverOverAName) {
    const std::string folder = "E:\\" + kNbsp;
    EmptyDrive('E');
    MakeFolder(folder, kHiddenSystem);
    MakeFile(folder + "\\notes.txt", 0, "inside");
    MakeFile(folder + "\\Ёлка.txt", FILE_ATTRIBUTE_HIDDEN, "tree");
    MakeFolder(folder + "\\Фото");
    MakeFile(folder + "\\Фото\\море.jpg", 0, "sea");
    MakeFile("E:\\notes.txt", 0, "the root's");
    MakeFile("E:\\ёлка.txt", 0, "the root's tree");
    UntouchedEntries untouched([](const std::string&) {});
    Win32FolderMoves moves(&untouched);

    const auto entries = moves.List(folder);
    ASSERT_TRUE(entries);
    EXPECT_THAT(Names(*entries), UnorderedElementsAre("notes.txt", "Ёлка.txt", "Фото"));
    for (const RootEntry& entry : *entries) {
        if (entry.name == "Фото") EXPECT_TRUE(entry.IsFolder());
        if (entry.name == "Ёлка.txt") EXPECT_EQ(entry.attributes & kHiddenSystem, static_cast<uint32_t>(FILE_ATTRIBUTE_HIDDEN));
    }

    // A name the root holds, in any case the file system folds alike, is refused and nothing moves.
    EXPECT_EQ(moves.MoveToRoot(folder + "\\notes.txt", "E:\\notes.txt"), MoveResult::NameTaken);
    EXPECT_EQ(moves.MoveToRoot(folder + "\\notes.txt", "E:\\NOTES.TXT"), MoveResult::NameTaken);
    EXPECT_EQ(moves.MoveToRoot(folder + "\\Ёлка.txt", "E:\\Ёлка.txt"), MoveResult::NameTaken);
    EXPECT_EQ(ReadFileBytes(LongPath("E:\\notes.txt")), "the root's");
    EXPECT_EQ(ReadFileBytes(LongPath("E:\\ёлка.txt")), "the root's tree");

    EXPECT_EQ(moves.MoveToRoot(folder + "\\notes.txt", "E:\\notes (2).txt"), MoveResult::Moved);
    EXPECT_EQ(moves.MoveToRoot(folder + "\\Фото", "E:\\Фото"), MoveResult::Moved);
    EXPECT_EQ(moves.MoveToRoot(folder + "\\gone.txt", "E:\\gone.txt"), MoveResult::Failed);
    EXPECT_EQ(moves.MoveToRoot(folder + "\\Ёлка.txt", "E:\\sub\\Ёлка.txt"), MoveResult::Failed) << "only into the root";

    EXPECT_THAT(ListNames("E:\\"), UnorderedElementsAre(kNbsp, "notes (2).txt", "notes.txt", "ёлка.txt", "Фото"));
    EXPECT_THAT(ListNames(folder), ElementsAre("Ёлка.txt"));
    EXPECT_EQ(ReadFileBytes(LongPath("E:\\notes (2).txt")), "inside");
    EXPECT_EQ(ReadFileBytes(LongPath("E:\\Фото\\море.jpg")), "sea");

    // A move undone goes back into the folder it came from, under its own name, never over one.
    EXPECT_EQ(moves.MoveBack("E:\\Фото", folder + "\\Ёлка.txt"), MoveResult::NameTaken);
    EXPECT_EQ(moves.MoveBack("E:\\Фото", "E:\\Фото2"), MoveResult::Failed) << "only into a folder of the root";
    EXPECT_EQ(moves.MoveBack("E:\\Фото", folder + "\\Фото"), MoveResult::Moved);
    EXPECT_THAT(ListNames(folder), UnorderedElementsAre("Ёлка.txt", "Фото"));
    EXPECT_EQ(ReadFileBytes(LongPath(folder + "\\Фото\\море.jpg")), "sea");
}

// A hiding folder that is a link leads off the stick: nothing of it is listed, so nothing of the
// place it leads to is moved onto the stick.
TEST(Win32FolderMoves, AFolderThatIsALinkIsNotListed) {
    const std::string pc = Narrow(MakeScratchFolder(L"PcFolderBehindALink"));
    MakeFile(pc + "\\pc.txt", 0, "the PC's");
    EmptyDrive('E');
    DriveLinks links('E');
    links.Make(kNbsp, pc);
    std::vector<std::string> told;
    UntouchedEntries untouched([&](const std::string& words) { told.push_back(words); });
    Win32FolderMoves moves(&untouched);

    EXPECT_FALSE(moves.List("E:\\" + kNbsp));
    EXPECT_EQ(moves.MoveToRoot("E:\\" + kNbsp + "\\pc.txt", "E:\\pc.txt"), MoveResult::Failed);
    EXPECT_EQ(ReadFileBytes(Widen(pc + "\\pc.txt")), "the PC's");
    EXPECT_FALSE(Exists("E:\\pc.txt"));
    EXPECT_FALSE(told.empty()) << "the Device log says why it was left";
    EXPECT_FALSE(moves.List("E:\\" + kNbsp + "\\..\\x"));
    EXPECT_FALSE(moves.List("X:"));
}

}  // namespace
}  // namespace zorvel::drive
