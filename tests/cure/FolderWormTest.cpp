// The folder worm's rule: which twins of hidden folders are the worm's, and which files of a drive
// hold bytes the quarantine already knows as the virus's. What people keep on sticks stays.
#include "cure/FolderWorm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zorvel::cure {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr uint32_t kHidden = drive::kAttributeHidden;
constexpr uint32_t kFolder = drive::kAttributeFolder;

const std::string kWorm = "MZ worm bytes";
const std::string kOther = "MZ user bytes";  // the same length, other bytes

// The drive's files by path: their bytes' "digest" is the bytes themselves. Counts what is read.
class FakeDriveBytes final : public drive::DriveBytes {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> read;
    std::optional<drive::FileBytes> Read(const std::string& path) override {
        read.push_back(path);
        const auto file = files.find(path);
        if (file == files.end()) return std::nullopt;
        return drive::FileBytes{file->second.size(), file->second};
    }
};

class FakeKnown final : public KnownVirusBytes {
public:
    std::set<std::string> bytes;
    int refreshed = 0;
    void Refresh() override { ++refreshed; }
    bool HasSize(uint64_t size) override {
        for (const std::string& known : bytes)
            if (known.size() == size) return true;
        return false;
    }
    bool Has(const drive::FileBytes& file) override { return bytes.contains(file.sha256); }
};

struct Put {
    std::string name;
    uint32_t attributes = 0;
    std::string bytes;  // a file's; none for a folder
};

Put HiddenFolder(const std::string& name) { return {name, kHidden | kFolder, ""}; }
Put Folder(const std::string& name) { return {name, kFolder, ""}; }
Put File(const std::string& name, const std::string& bytes, uint32_t attributes = 0) { return {name, attributes, bytes}; }

struct Case {
    const char* what;
    std::vector<Put> root;
    std::set<std::string> known;            // bytes the quarantine holds as the virus's
    std::vector<std::string> worms;         // paths taken, in the root's order
};

std::vector<std::string> Decide(const Case& c, FakeDriveBytes& drive, FakeKnown& known) {
    FolderWormRule rule;
    rule.Begin('e');
    for (const Put& put : c.root) {
        const bool folder = (put.attributes & kFolder) != 0;
        rule.AddRootEntry({put.name, put.attributes, folder ? 0 : put.bytes.size()});
        if (!folder) drive.files["E:\\" + put.name] = put.bytes;
    }
    known.bytes = c.known;
    std::vector<std::string> paths;
    for (const PayloadFile& file : rule.Decide(drive, &known)) paths.push_back(file.path);
    return paths;
}

TEST(FolderWormRuleTest, TwinsOfTheSameBytesAndKnownBytesGoWhatPeopleKeepStays) {
    const Case cases[] = {
        {"three hidden folders, three twins of the same bytes, a user's installer and game",
         {HiddenFolder("Фото"), File("Фото.exe", kWorm), HiddenFolder("Работа"), File("РАБОТА.EXE", kWorm),
          HiddenFolder("music"), File("Music.exe", kWorm, kHidden), Folder("Setup"), File("Setup.exe", kOther),
          File("Игра.exe", kOther)},
         {},
         {"E:\\Фото.exe", "E:\\РАБОТА.EXE", "E:\\Music.exe"}},
        {"a twin with another program extension counts; one of a type that runs nothing does not",
         {HiddenFolder("A"), File("a.scr", kWorm), HiddenFolder("B"), File("B.com", kWorm),
          HiddenFolder("C"), File("C.txt", kWorm)},
         {},
         {"E:\\a.scr", "E:\\B.com"}},
        {"twins of the same size but other bytes are the user's programs beside their folders",
         {HiddenFolder("Game"), File("Game.exe", kWorm), HiddenFolder("Tool"), File("Tool.exe", kOther)},
         {},
         {}},
        {"a twin of a visible folder is no twin: Setup.exe beside Setup stays",
         {Folder("Setup"), File("Setup.exe", kWorm), Folder("Data"), File("Data.exe", kWorm)},
         {},
         {}},
        {"a hidden folder of the user's with their own program: bytes unlike the twins' stay",
         {HiddenFolder("Фото"), File("Фото.exe", kWorm), HiddenFolder("Видео"), File("Видео.exe", kWorm),
          HiddenFolder("Mine"), File("Mine.exe", kOther)},
         {},
         {"E:\\Фото.exe", "E:\\Видео.exe"}},
        {"twins a shortcut stands for are masked entries, the user's",
         {HiddenFolder("A"), File("A.exe", kWorm, kHidden), File("A.exe.lnk", "L"), HiddenFolder("B"),
          File("B.exe", kWorm, kHidden), File("B.lnk", "L")},
         {},
         {}},
        {"empty twins prove nothing",
         {HiddenFolder("A"), File("A.exe", ""), HiddenFolder("B"), File("B.exe", "")},
         {},
         {}},
        {"a lone twin and a program of known bytes go; a document of those bytes stays",
         {HiddenFolder("Docs"), File("Docs.exe", kWorm), File("x.vbs", kWorm), File("notes.txt", kWorm)},
         {kWorm},
         {"E:\\Docs.exe", "E:\\x.vbs"}},
        {"a lone twin of unknown bytes stays",
         {HiddenFolder("Docs"), File("Docs.exe", kWorm)},
         {kOther},
         {}},
        {"known sizes, other bytes: read and left",
         {Folder("Backup"), File("Backup.exe", kOther)},
         {kWorm},
         {}},
    };
    for (const Case& c : cases) {
        FakeDriveBytes drive;
        FakeKnown known;
        EXPECT_THAT(Decide(c, drive, known), ElementsAreArray(c.worms)) << c.what;
    }
}

// Hashing reads every byte: only files whose size the quarantine holds are read, each once, and
// the quarantine is not asked about at all on a root with no program.
TEST(FolderWormRuleTest, OnlyFilesOfAKnownSizeAreReadAndEachOnce) {
    FakeDriveBytes drive;
    FakeKnown known;
    const Case root{"",
                    {HiddenFolder("A"), File("A.exe", kWorm), HiddenFolder("B"), File("B.exe", kWorm),
                     File("long.exe", kWorm + "!"), File("same.dll", kOther), File("doc.txt", kWorm)},
                    {kWorm},
                    {}};
    EXPECT_THAT(Decide(root, drive, known), ElementsAreArray({"E:\\A.exe", "E:\\B.exe"}));
    EXPECT_THAT(drive.read, ElementsAreArray({"E:\\A.exe", "E:\\B.exe", "E:\\same.dll"}));
    EXPECT_EQ(known.refreshed, 1);

    FakeDriveBytes noPrograms;
    FakeKnown untouched;
    const Case noProgram{"", {HiddenFolder("A"), File("A.txt", kWorm)}, {kWorm}, {}};
    EXPECT_THAT(Decide(noProgram, noPrograms, untouched),
                IsEmpty());
    EXPECT_EQ(untouched.refreshed, 0);
    EXPECT_THAT(noPrograms.read, IsEmpty());
}

}  // namespace
}  // namespace zorvel::cure
