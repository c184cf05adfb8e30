#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cure/HidingEvidence.h"
#include "cure/WormFolder.h"
#include "drive/DrivePath.h"
#include "drive/DrivePlace.h"

namespace zorvel::cure {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr uint32_t kH = drive::kAttributeHidden;
constexpr uint32_t kHS = drive::kAttributeHidden | drive::kAttributeSystem;
constexpr uint32_t kDir = drive::kAttributeFolder;
constexpr uint32_t kLink = drive::kAttributeReparsePoint;

// Drive E below its root: every entry by path with its attributes as the drive came.
class FakeStick final : public drive::FolderMoves, public DriveFiles {
public:
    explicit FakeStick(std::map<std::string, uint32_t> entries) : entries_(std::move(entries)) {}

    std::optional<std::vector<drive::RootEntry>> List(const std::string& folder) override {
        const auto found = entries_.find(folder);
        if (found == entries_.end() || (found->second & kDir) == 0 || (found->second & kLink) != 0) return std::nullopt;
        std::vector<drive::RootEntry> inside;
        for (const auto& [path, attributes] : entries_) {
            if (path.size() > folder.size() + 1 && path.starts_with(folder + "\\") && path.find('\\', folder.size() + 1) == std::string::npos)
                inside.push_back({path.substr(folder.size() + 1), attributes});
        }
        return inside;
    }
    void Forget() override {}
    std::optional<std::string> ReadHead(const std::string&, size_t) override { return std::nullopt; }
    drive::MoveResult MoveToRoot(const std::string&, const std::string&) override { return drive::MoveResult::Failed; }
    drive::MoveResult MoveBack(const std::string&, const std::string&) override { return drive::MoveResult::Failed; }
    std::optional<DriveItem> Look(const std::string& path) override {
        const auto found = entries_.find(path);
        if (found == entries_.end()) return std::nullopt;
        return DriveItem{found->second, path};
    }

private:
    std::map<std::string, uint32_t> entries_;
};

// What is left on the stick once the rule's own files left, and what is taken with them.
struct WormFolderCase {
    const char* name;
    std::map<std::string, uint32_t> stick;
    std::string judged;                // the file the rule judged, already gone
    std::string folder;                // the worm's folder found, empty for none
    std::vector<std::string> files;    // what goes with it
};

std::ostream& operator<<(std::ostream& out, const WormFolderCase& c) { return out << c.name; }

const std::string kNbsp = "\u00A0";

const WormFolderCase kCases[] = {
    // What the virus leaves.
    {"ServiceInstallersBatchFileAndLibraryBesideItsScript",
     {{"E:\\WinSvc", kDir | kHS}, {"E:\\WinSvc\\install.bat", kHS}, {"E:\\WinSvc\\u5831.dat", kHS}},
     "E:\\WinSvc\\u5831.vbs",
     "E:\\WinSvc",
     {"E:\\WinSvc\\install.bat", "E:\\WinSvc\\u5831.dat"}},
    {"RecyclerFolderWithItsDesktopIniAndAFolderOfTheWorm",
     {{"E:\\RECYCLER", kDir | kHS},
      {"E:\\RECYCLER\\desktop.ini", kHS},
      {"E:\\RECYCLER\\S-1-5-21", kDir | kHS},
      {"E:\\RECYCLER\\S-1-5-21\\lib.dll", kH}},
     "E:\\RECYCLER\\S-1-5-21\\x.exe",
     "E:\\RECYCLER",
     {"E:\\RECYCLER\\desktop.ini", "E:\\RECYCLER\\S-1-5-21\\lib.dll"}},
    {"SideLoadersRecycleBinInsideTheNamelessFolder",
     {{"E:\\" + kNbsp, kDir | kHS},
      {"E:\\" + kNbsp + "\\Отчёт.docx", 0},
      {"E:\\" + kNbsp + "\\RECYCLER.BIN", kDir | kHS},
      {"E:\\" + kNbsp + "\\RECYCLER.BIN\\desktop.ini", kHS},
      {"E:\\" + kNbsp + "\\RECYCLER.BIN\\wsc.dll", kHS},
      {"E:\\" + kNbsp + "\\RECYCLER.BIN\\payload.bin", kHS}},
     "E:\\" + kNbsp + "\\RECYCLER.BIN\\launcher.exe",
     "E:\\" + kNbsp + "\\RECYCLER.BIN",
     {"E:\\" + kNbsp + "\\RECYCLER.BIN\\desktop.ini", "E:\\" + kNbsp + "\\RECYCLER.BIN\\payload.bin",
      "E:\\" + kNbsp + "\\RECYCLER.BIN\\wsc.dll"}},

    // What people keep: only the judged file left.
    {"AScriptDroppedBesideTheUsersDocumentsInTheirHiddenFolder",
     {{"E:\\Private", kDir | kH}, {"E:\\Private\\tax.pdf", kH}, {"E:\\Private\\helper.dll", kH}},
     "E:\\Private\\x.vbs", "", {}},
    {"AFileVisibleAsTheStickCame",
     {{"E:\\Tools", kDir | kH}, {"E:\\Tools\\editor.exe", 0}, {"E:\\Tools\\editor.dll", kH}},
     "E:\\Tools\\x.vbs", "", {}},
    {"AVisibleFolder", {{"E:\\Games", kDir}, {"E:\\Games\\data.bin", kHS}}, "E:\\Games\\x.vbs", "", {}},
    {"TheMaskedEntry", {{"E:\\Browser", kDir | kHS}, {"E:\\Browser\\run.dll", kHS}}, "E:\\Browser\\run.vbs", "", {}},
    {"TheHidingFolderItself", {{"E:\\" + kNbsp, kDir | kHS}, {"E:\\" + kNbsp + "\\lib.dat", kHS}},
     "E:\\" + kNbsp + "\\x.exe", "", {}},
    {"TheSystemsOwnRecycleBin",
     {{"E:\\$RECYCLE.BIN", kDir | kHS}, {"E:\\$RECYCLE.BIN\\S-1-5-21", kDir | kHS}, {"E:\\$RECYCLE.BIN\\S-1-5-21\\$R1.exe", kHS}},
     "E:\\$RECYCLE.BIN\\S-1-5-21\\x.exe", "", {}},
    {"AFolderThatHoldsALink",
     {{"E:\\sys", kDir | kHS}, {"E:\\sys\\lib.dat", kHS}, {"E:\\sys\\docs", kDir | kHS | kLink}},
     "E:\\sys\\x.vbs", "", {}},
    {"AFolderAMaskOpens",
     {{"E:\\sys", kDir | kHS}, {"E:\\sys\\Photos", kDir | kHS}, {"E:\\sys\\Photos\\a.bin", kHS}},
     "E:\\sys\\x.vbs", "", {}},
    {"BytesTheUserSaidAreTheirs", {{"E:\\sys", kDir | kHS}, {"E:\\sys\\mine.exe", kHS}}, "E:\\sys\\x.vbs", "", {}},
    {"AParentThatHoldsMoreIsNotTheWorms",
     {{"E:\\Work", kDir | kH}, {"E:\\Work\\plan.bin", kH}, {"E:\\Work\\sys", kDir | kHS}, {"E:\\Work\\sys\\lib.dat", kHS}},
     "E:\\Work\\sys\\x.vbs",
     "E:\\Work\\sys",
     {"E:\\Work\\sys\\lib.dat"}},
};

class WormFolderTable : public ::testing::TestWithParam<WormFolderCase> {};

TEST_P(WormFolderTable, TakesTheWormsFolderWholeAndLeavesTheUsers) {
    const WormFolderCase& c = GetParam();
    FakeStick stick(c.stick);
    const std::set<std::string> masked = {"browser"};
    const std::set<std::string> hiding = {drive::FoldName(kNbsp)};
    const std::set<std::string> namesMasksOpen = {"photos"};
    const WormFolderClues clues{masked, hiding, namesMasksOpen,
                                [](const std::string& path) { return path == "E:\\sys\\mine.exe"; }};

    const std::vector<WormFolder> found = FindWormFolders('E', {c.judged}, clues, stick, stick);

    if (c.folder.empty()) {
        EXPECT_THAT(found, IsEmpty());
        return;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, c.folder);
    EXPECT_EQ(found[0].judgedFile, c.judged);
    EXPECT_THAT(found[0].files, ::testing::UnorderedElementsAreArray(c.files));
    EXPECT_EQ(found[0].folders.front(), c.folder);
}

INSTANTIATE_TEST_SUITE_P(Cure, WormFolderTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WormFolderCase>& info) { return info.param.name; });

TEST(WormFolder, AFolderOfMoreEntriesThanAWormKeepsIsLeft) {
    std::map<std::string, uint32_t> stick = {{"E:\\sys", kDir | kHS}};
    for (size_t i = 0; i <= kMaxWormFolderEntries; ++i) stick["E:\\sys\\" + std::to_string(i) + ".bin"] = kHS;
    FakeStick fake(stick);
    const std::set<std::string> none;
    EXPECT_THAT(FindWormFolders('E', {"E:\\sys\\x.vbs"}, {none, none, none, {}}, fake, fake), IsEmpty());
    stick.erase("E:\\sys\\0.bin");
    FakeStick fewer(stick);
    EXPECT_EQ(FindWormFolders('E', {"E:\\sys\\x.vbs"}, {none, none, none, {}}, fewer, fewer).size(), 1u);
}

TEST(HidingEvidence, ADesktopIniGivesADrivesIconOnlyThroughShell32sDrivePictures) {
    static const char kUtf16Ini[] = "\xFF\xFEI\0c\0o\0n\0R\0e\0s\0o\0u\0r\0c\0e\0=\0s\0h\0e\0l\0l\0003\0002\0.\0d\0l\0l\0,\0009\0";
    const struct {
        std::string ini;
        bool drive;
    } cases[] = {
        {"[.ShellClassInfo]\r\nIconResource=%SystemRoot%\\system32\\SHELL32.dll,7\r\n", true},
        {"[.ShellClassInfo]\nIconFile=C:\\Windows\\System32\\shell32.dll\nIconIndex=8\n", true},
        {"[.ShellClassInfo]\r\niconresource = \"shell32.dll\" , 12", true},
        {std::string(kUtf16Ini, sizeof kUtf16Ini - 1), true},
        {"[.ShellClassInfo]\r\nIconResource=C:\\Windows\\System32\\imageres.dll,-1023\r\n", false},  // a blank icon
        {"[.ShellClassInfo]\r\nIconResource=%SystemRoot%\\system32\\SHELL32.dll,3\r\n", false},     // a folder's
        {"[.ShellClassInfo]\r\nIconFile=shell32.dll\r\n", false},
        {"[.ShellClassInfo]\r\nIconResource=shell32.dll,7x\r\n", false},
        {"CLSID={645FF040-5081-101B-9F08-00AA002F954E}", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(GivesADrivesIcon(c.ini), c.drive) << c.ini;
}

}  // namespace
}  // namespace zorvel::cure
