#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cure/FolderShortcuts.h"
#include "drive/DrivePath.h"
#include "drive/DrivePlace.h"
#include "tests/cure/LinkFileBuilder.h"

namespace zorvel::cure {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr uint32_t kDir = drive::kAttributeFolder;
constexpr uint32_t kHS = drive::kAttributeHidden | drive::kAttributeSystem;

// A shortcut's bytes: its target, arguments and working folder.
std::string Link(const std::string& target, const std::string& arguments = "", const std::string& workingDir = "") {
    linkfile::LinkFile file;
    file.linkInfo = linkfile::LinkInfo({.base = target});
    if (!arguments.empty()) file.strings[linkfile::kHasArguments] = arguments;
    if (!workingDir.empty()) file.strings[linkfile::kHasWorkingDir] = workingDir;
    return file.Bytes();
}

// Drive E below its root: folders, and files with their bytes; the bytes' "hash" is the bytes.
class FakeStick final : public drive::FolderMoves, public DriveFiles, public drive::DriveBytes {
public:
    std::map<std::string, uint32_t> folders;     // path -> attributes
    std::map<std::string, std::string> files;    // path -> bytes
    std::vector<std::string> listed, read, hashed;

    void Forget() override {}
    std::optional<std::vector<drive::RootEntry>> List(const std::string& folder) override {
        listed.push_back(folder);
        std::vector<drive::RootEntry> inside;
        const auto add = [&](const std::string& path, uint32_t attributes, uint64_t size) {
            if (path.size() > folder.size() + 1 && path.starts_with(folder + "\\") && path.find('\\', folder.size() + 1) == std::string::npos)
                inside.push_back({path.substr(folder.size() + 1), attributes, size});
        };
        for (const auto& [path, attributes] : folders) add(path, attributes | kDir, 0);
        for (const auto& [path, bytes] : files) add(path, 0, bytes.size());
        return inside;
    }
    std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) override {
        read.push_back(path);
        const auto file = files.find(path);
        if (file == files.end()) return std::nullopt;
        return file->second.substr(0, maxBytes);
    }
    drive::MoveResult MoveToRoot(const std::string&, const std::string&) override { return drive::MoveResult::Failed; }
    drive::MoveResult MoveBack(const std::string&, const std::string&) override { return drive::MoveResult::Failed; }
    std::optional<DriveItem> Look(const std::string& path) override {
        if (const auto file = files.find(path); file != files.end()) return DriveItem{0, path, file->second.size()};
        if (const auto folder = folders.find(path); folder != folders.end()) return DriveItem{folder->second | kDir, path};
        return std::nullopt;
    }
    std::optional<drive::FileBytes> Read(const std::string& path) override {
        hashed.push_back(path);
        const auto file = files.find(path);
        if (file == files.end()) return std::nullopt;
        return drive::FileBytes{file->second.size(), file->second};
    }
};

class FakeKnown final : public KnownVirusBytes {
public:
    std::set<std::string> bytes;
    void Refresh() override {}
    bool HasSize(uint64_t size) override {
        for (const std::string& known : bytes)
            if (known.size() == size) return true;
        return false;
    }
    bool Has(const drive::FileBytes& file) override { return bytes.contains(file.sha256); }
};

const char kWscript[] = "C:\\Windows\\System32\\wscript.exe";

class FolderShortcutsTest : public ::testing::Test {
protected:
    FakeStick stick;
    FakeKnown known;
    std::set<std::string> judged = {drive::FoldName("E:\\kernel.dll")};  // the root's script, judged and gone

    FolderShortcuts Find(std::vector<std::string> top = {"E:\\Docs", "E:\\Photos"}, drive::WalkLimits limits = {}) {
        return FindWormShortcutsInFolders('E', top, judged, stick, stick, &stick, &known, limits);
    }
};

TEST_F(FolderShortcutsTest, TheWormsShortcutsGoWhateverWayTheyNameItsFiles) {
    stick.folders = {{"E:\\Docs", 0}, {"E:\\Docs\\2024", 0}, {"E:\\Photos", kHS}};
    known.bytes = {"the worm's copy"};
    stick.files = {
        // The worm's: each runs the root's script, by a path up, the drive's path, or a copy beside it.
        {"E:\\Docs\\report.docx.lnk", Link(kWscript, "//e:VBScript //b ..\\kernel.dll")},
        {"E:\\Docs\\2024\\plan.xlsx.lnk", Link(kWscript, "//e:VBScript //b E:\\kernel.dll")},
        {"E:\\Photos\\sea.jpg.lnk", Link(kWscript, "//e:VBScript //b copy.vbs", "E:\\Photos")},
        {"E:\\Photos\\copy.vbs", "the worm's copy"},
        // The user's: a program on the PC, a document, a program of the stick, a script of theirs.
        {"E:\\Docs\\Word.lnk", Link("C:\\Program Files\\Office\\winword.exe", "E:\\Docs\\plan.docx")},
        {"E:\\Docs\\plan.lnk", Link("E:\\Docs\\plan.docx")},
        {"E:\\Docs\\Tools.lnk", Link("E:\\Docs\\editor.exe")},
        {"E:\\Docs\\editor.exe", "an editor"},
        {"E:\\Docs\\sync.lnk", Link(kWscript, "sync.vbs", "E:\\Docs")},
        {"E:\\Docs\\sync.vbs", "the user's own script"},
        {"E:\\Docs\\broken.lnk", "not a link"},
    };

    const FolderShortcuts found = Find();

    EXPECT_THAT(found.worms, UnorderedElementsAre("E:\\Docs\\report.docx.lnk", "E:\\Docs\\2024\\plan.xlsx.lnk",
                                                  "E:\\Photos\\sea.jpg.lnk"));
    EXPECT_FALSE(found.cut);
    // Only files whose size the quarantine holds are read to be compared.
    EXPECT_THAT(stick.hashed, ElementsAre("E:\\Photos\\copy.vbs"));
}

TEST_F(FolderShortcutsTest, LinksAreNeverFollowedAndTheWalkStopsAtItsLimits) {
    stick.folders = {{"E:\\Docs", 0}, {"E:\\Docs\\a", 0}, {"E:\\Docs\\a\\b", 0}, {"E:\\Docs\\pc", drive::kAttributeReparsePoint}};
    stick.files = {{"E:\\Docs\\a\\b\\x.lnk", Link(kWscript, "E:\\kernel.dll")},
                   {"E:\\Docs\\a\\y.lnk", Link(kWscript, "E:\\kernel.dll")},
                   {"E:\\Docs\\pc\\z.lnk", Link(kWscript, "E:\\kernel.dll")}};

    FolderShortcuts found = Find({"E:\\Docs"}, {.depth = 2});
    EXPECT_THAT(found.worms, ElementsAre("E:\\Docs\\a\\y.lnk"));
    EXPECT_TRUE(found.cut);
    EXPECT_THAT(stick.listed, ElementsAre("E:\\Docs", "E:\\Docs\\a"));

    found = Find({"E:\\Docs"}, {.entries = 2});
    EXPECT_THAT(found.worms, IsEmpty());
    EXPECT_TRUE(found.cut);
}

}  // namespace
}  // namespace zorvel::cure
