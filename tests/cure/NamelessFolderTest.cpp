#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cure/BlankName.h"
#include "cure/Cure.h"
#include "drive/DrivePath.h"
#include "cure/NamelessFolder.h"

namespace zorvel::cure {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

TEST(BlankNameTest, OnlyNamesThatShowNothingButBlanks) {
    const struct {
        std::string name;
        bool blank;
    } cases[] = {
        {"\u00A0", true},
        {" ", true},
        {"\u00A0\u00A0 ", true},
        {"\u2007\u202F\u3000", true},
        {"\u200B", true},
        {"\u2800", true},
        {"\u3164", true},
        {"\uFFA0\u115F", true},
        {"", false},
        {"_", false},
        {"\u00A0a", false},
        {"Фото", false},
        {".", false},
        {"\u00A0.", false},
        {"\xC2", false},          // cut short
        {"\xA0", false},          // a lone continuation byte
        {"\xED\xA0\x80", false},  // an unpaired surrogate (WTF-8)
    };
    for (const auto& c : cases) EXPECT_EQ(IsBlankLookingName(c.name), c.blank) << '"' << c.name << '"';
}

TEST(BlankNameTest, FreeNameAsWindowsKeepsBoth) {
    const std::string longStem(247, 'a');  // "<stem>.txt" is 251 units, "<stem> (2).txt" 255
    const std::string tooLongStem(248, 'a');
    const struct {
        std::string name;
        bool folder;
        std::set<std::string> taken;  // folded
        std::optional<std::string> free;
    } cases[] = {
        {"x.txt", false, {}, "x.txt"},
        {"x.txt", false, {"x.txt"}, "x (2).txt"},
        {"x.txt", false, {"x.txt", "x (2).txt"}, "x (3).txt"},
        {"X.TXT", false, {"x.txt"}, "X (2).TXT"},
        {"Фото", true, {"фото"}, "Фото (2)"},
        {"my.photos", true, {"my.photos"}, "my.photos (2)"},
        {"notes", false, {"notes"}, "notes (2)"},
        {".profile", false, {".profile"}, ".profile (2)"},
        {"a.tar.gz", false, {"a.tar.gz"}, "a.tar (2).gz"},
        {longStem + ".txt", false, {drive::FoldName(longStem + ".txt")}, longStem + " (2).txt"},
        // The free name would pass the longest name an entry may have: none.
        {tooLongStem + ".txt", false, {drive::FoldName(tooLongStem + ".txt")}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto taken = [&](const std::string& name) { return c.taken.contains(drive::FoldName(name)); };
        EXPECT_EQ(FreeName(c.name, c.folder, taken), c.free) << c.name;
    }
    // Names are measured in UTF-16 units, as the file system does: 2 bytes of UTF-8 are one unit,
    // 4 bytes two.
    EXPECT_EQ(Utf16Units("Фото"), 4u);
    EXPECT_EQ(Utf16Units("\U0001F600x"), 3u);
    std::string russian;
    for (int i = 0; i < 246; ++i) russian += "ж";
    EXPECT_EQ(FreeName(russian + ".txt", false, [](const std::string& n) { return n.find('(') == std::string::npos; }),
              russian + " (2).txt");
    EXPECT_EQ(FreeName("x", false, [](const std::string&) { return true; }), std::nullopt) << "every name taken";
}

// The stick: folders by path, each with its entries; a move is a rename from one to the root.
class FakeMoves : public drive::FolderMoves {
public:
    std::map<std::string, std::vector<drive::RootEntry>> folders;  // "E:\<name>" -> entries
    std::vector<drive::RootEntry> root;
    std::set<std::string> failing;      // entries whose rename fails (in use)
    std::set<std::string> takenOnDisk;  // root names the drive refuses that the listing did not give
    int movesBeforeDriveGoes = -1;      // the drive is pulled out after this many renames
    std::vector<std::string> calls;

    std::optional<std::vector<drive::RootEntry>> List(const std::string& folder) override {
        const auto found = folders.find(folder);
        if (found == folders.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::string, std::string> files;  // path -> bytes, for ReadHead
    void Forget() override {}
    std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) override {
        const auto file = files.find(path);
        if (file == files.end()) return std::nullopt;
        return file->second.substr(0, maxBytes);
    }
    drive::MoveResult MoveToRoot(const std::string& from, const std::string& to) override {
        calls.push_back(from + " -> " + to);
        if (movesBeforeDriveGoes == 0 || failing.contains(from)) return drive::MoveResult::Failed;
        if (takenOnDisk.contains(to)) return drive::MoveResult::NameTaken;
        for (const drive::RootEntry& entry : root)
            if (drive::FoldName(entry.name) == drive::FoldName(to.substr(3))) return drive::MoveResult::NameTaken;
        auto& inside = folders[from.substr(0, from.rfind('\\'))];
        const auto entry = std::find_if(inside.begin(), inside.end(),
                                        [&](const drive::RootEntry& e) { return e.name == from.substr(from.rfind('\\') + 1); });
        if (entry == inside.end()) return drive::MoveResult::Failed;
        root.push_back(drive::RootEntry{to.substr(3), entry->attributes});
        inside.erase(entry);
        if (movesBeforeDriveGoes > 0) --movesBeforeDriveGoes;
        return drive::MoveResult::Moved;
    }
    drive::MoveResult MoveBack(const std::string& from, const std::string& to) override {
        calls.push_back(from + " <- " + to);
        if (movesBeforeDriveGoes == 0) return drive::MoveResult::Failed;
        const auto entry = std::find_if(root.begin(), root.end(), [&](const drive::RootEntry& e) { return e.name == from.substr(3); });
        if (entry == root.end()) return drive::MoveResult::Failed;
        folders[to.substr(0, to.rfind('\\'))].push_back(drive::RootEntry{to.substr(to.rfind('\\') + 1), entry->attributes});
        root.erase(entry);
        return drive::MoveResult::Moved;
    }
};

class FakeQuarantine : public QuarantineStore {
public:
    explicit FakeQuarantine(FakeMoves& drive) : drive_(drive) {}
    std::vector<std::string> record;
    bool keepsFiles = true;

    void BeginRun(char) override {}
    std::optional<TakenShortcut> TakeShortcut(const std::string&, size_t) override { return std::nullopt; }
    std::optional<DriveItem> Look(const std::string&) override { return std::nullopt; }
    QuarantineOutcome QuarantineFile(const std::string& path, const std::string& namedBy) override {
        if (!keepsFiles) return QuarantineOutcome::RunLimitReached;
        record.push_back("file " + path + " named by " + namedBy);
        auto& inside = drive_.folders[path.substr(0, path.rfind('\\'))];
        std::erase_if(inside, [&](const drive::RootEntry& e) { return e.name == path.substr(path.rfind('\\') + 1); });
        return QuarantineOutcome::Moved;
    }
    bool RemoveEmptyFolder(const std::string& path) override {
        if (!drive_.folders[path].empty()) return false;
        record.push_back("folder " + path);
        drive_.folders.erase(path);
        if (const auto parent = drive_.folders.find(path.substr(0, path.rfind('\\'))); parent != drive_.folders.end())
            std::erase_if(parent->second, [&](const drive::RootEntry& e) { return e.name == path.substr(path.rfind('\\') + 1); });
        std::erase_if(drive_.root, [&](const drive::RootEntry& e) { return "E:\\" + e.name == path; });
        return true;
    }
    int movesRecordTakes = -1;  // the record's disk fills after this many lines of moves

    bool RecordMove(const std::string& from, const std::string& to) override {
        if (movesRecordTakes == 0) return false;
        if (movesRecordTakes > 0) --movesRecordTakes;
        record.push_back("move " + from + " -> " + to);
        return true;
    }
    bool EndRun() override { return true; }

private:
    FakeMoves& drive_;
};

const std::string kBlank = "\u00A0";
const std::string kFolder = "E:\\" + kBlank;
constexpr uint32_t kHiddenSystemFolder = drive::kAttributeHidden | drive::kAttributeSystem | drive::kAttributeFolder;

class EmptyHidingFolderTest : public ::testing::Test {
protected:
    FakeMoves drive;
    FakeQuarantine quarantine{drive};
    std::vector<std::string> log;

    // The stick as the worm leaves it: the hiding folder in the root, the user's entries in it.
    void Stick(std::vector<drive::RootEntry> root, std::vector<drive::RootEntry> inside) {
        drive.root = std::move(root);
        drive.root.push_back({kBlank, kHiddenSystemFolder});
        drive.folders[kFolder] = std::move(inside);
    }
    int Run() {
        std::vector<drive::RootEntry> root = drive.root;
        const int quarantined = EmptyHidingFolder('E', {kBlank, kHiddenSystemFolder}, root, drive, quarantine,
                                                  [this](const std::string& words) { log.push_back(words); });
        // What the recovery lists next is what is in the root now.
        std::vector<std::string> listed, actual;
        for (const drive::RootEntry& e : root) listed.push_back(e.name);
        for (const drive::RootEntry& e : drive.root) actual.push_back(e.name);
        EXPECT_THAT(listed, ::testing::UnorderedElementsAreArray(actual));
        return quarantined;
    }
    std::vector<std::string> Names(const std::vector<drive::RootEntry>& entries) {
        std::vector<std::string> names;
        for (const drive::RootEntry& e : entries) names.push_back(e.name);
        return names;
    }
};

TEST_F(EmptyHidingFolderTest, EveryEntryComesBackAndTheDecorationGoesToTheQuarantine) {
    // Saved into the root after the infection: names the folder holds too.
    Stick({{"notes.txt", 0}, {"Фото", drive::kAttributeFolder}, {"notes (2).txt", 0}},
          {{"notes.txt", drive::kAttributeHidden},
           {"ФОТО", drive::kAttributeFolder},
           {"desktop.ini", drive::kAttributeHidden | drive::kAttributeSystem},
           {"отчёт.docx", 0}});

    EXPECT_EQ(Run(), 1);

    EXPECT_THAT(Names(drive.root), UnorderedElementsAre("notes.txt", "Фото", "notes (2).txt", "notes (3).txt",
                                                        "ФОТО (2)", "отчёт.docx"));
    EXPECT_EQ(drive.folders.count(kFolder), 0u) << "the empty folder is removed";
    EXPECT_THAT(quarantine.record,
                ElementsAre("move " + kFolder + "\\notes.txt -> E:\\notes (3).txt",
                            "move " + kFolder + "\\ФОТО -> E:\\ФОТО (2)",
                            "file " + kFolder + "\\desktop.ini named by нет, это desktop.ini папки без имени, в "
                                                "которую вирус перенёс файлы диска",
                            "move " + kFolder + "\\отчёт.docx -> E:\\отчёт.docx", "folder " + kFolder));
    EXPECT_THAT(log, ElementsAre(":Имя было занято, перенесено под именем: E:\\notes (3).txt",
                                 ":Имя было занято, перенесено под именем: E:\\ФОТО (2)",
                                 ":Помещён в карантин: " + kFolder + "\\desktop.ini",
                                 ":Из папки без имени возвращено в корень диска: 3"));
}

TEST_F(EmptyHidingFolderTest, WhatCannotMoveStaysAndSoDoesTheFolder) {
    // A name at the longest an entry may have, taken in the root: the next free one would be longer.
    const std::string longest = std::string(251, 'l') + ".txt";
    Stick({{"a.txt", 0}, {longest, 0}},
          {{"a.txt", 0}, {"busy.doc", 0}, {"desktop.ini", drive::kAttributeHidden}, {longest, 0}, {"b.txt", 0}});
    drive.failing = {kFolder + "\\busy.doc"};
    drive.takenOnDisk = {"E:\\a (2).txt"};  // a name in another case the listing did not fold alike
    quarantine.keepsFiles = false;          // the quarantine is full: the decoration stays too

    EXPECT_EQ(Run(), 0);

    EXPECT_THAT(Names(drive.root), UnorderedElementsAre("a.txt", longest, kBlank, "a (3).txt", "b.txt"));
    EXPECT_THAT(Names(drive.folders[kFolder]), ElementsAre("busy.doc", "desktop.ini", longest));
    EXPECT_THAT(log, ElementsAre(":Имя было занято, перенесено под именем: E:\\a (3).txt",
                                 ":Не удалось перенести из папки без имени, оставлено в ней: busy.doc",
                                 ":Карантин этой проверки уже заполнен, файл оставлен на диске: " + kFolder +
                                     "\\desktop.ini",
                                 ":Нет свободного имени в корне диска, оставлено в папке без имени: " + longest,
                                 ":Из папки без имени возвращено в корень диска: 2",
                                 ":Папка без имени осталась на диске: в ней остались файлы"));
}

TEST_F(EmptyHidingFolderTest, AStopHalfWayLeavesEachEntryInOnePlace) {
    Stick({}, {{"1.txt", 0}, {"2.txt", 0}, {"3.txt", 0}, {"4.txt", 0}});
    drive.movesBeforeDriveGoes = 2;

    Run();

    // Renames one at a time: what moved is in the root, the rest in the folder, nothing twice.
    EXPECT_THAT(Names(drive.root), UnorderedElementsAre(kBlank, "1.txt", "2.txt"));
    EXPECT_THAT(Names(drive.folders[kFolder]), ElementsAre("3.txt", "4.txt"));
    EXPECT_THAT(quarantine.record, ElementsAre("move " + kFolder + "\\1.txt -> E:\\1.txt",
                                               "move " + kFolder + "\\2.txt -> E:\\2.txt"));
}

// Some copies nest the user's files in a chain of nameless folders: the chain is followed down to
// the one with the user's entries, and each level goes with its desktop.ini.
TEST_F(EmptyHidingFolderTest, AChainOfNamelessFoldersIsEmptiedDownToTheUsersFiles) {
    const std::string second = kFolder + "\\\u2800";
    const std::string third = second + "\\ ";
    Stick({}, {{"desktop.ini", drive::kAttributeHidden}, {"\u2800", kHiddenSystemFolder}});
    drive.folders[second] = {{" ", drive::kAttributeFolder}, {"desktop.ini", drive::kAttributeHidden}};
    drive.folders[third] = {{"отчёт.docx", 0}, {"Фото", drive::kAttributeFolder}};

    EXPECT_EQ(Run(), 2);

    EXPECT_THAT(Names(drive.root), UnorderedElementsAre("отчёт.docx", "Фото"));
    EXPECT_TRUE(drive.folders.empty()) << "every level is removed";
    const std::string decoration = " named by нет, это desktop.ini папки без имени, в которую вирус перенёс файлы диска";
    EXPECT_THAT(quarantine.record,
                ElementsAre("move " + third + "\\отчёт.docx -> E:\\отчёт.docx", "move " + third + "\\Фото -> E:\\Фото",
                            "folder " + third, "file " + second + "\\desktop.ini" + decoration, "folder " + second,
                            "file " + kFolder + "\\desktop.ini" + decoration, "folder " + kFolder));
}

// A nameless folder beside the user's entries is one of theirs: it comes back like any entry.
TEST_F(EmptyHidingFolderTest, ANamelessFolderBesideOtherEntriesEndsTheChain) {
    const std::string inner = kFolder + "\\ ";
    Stick({}, {{" ", drive::kAttributeFolder}, {"a.txt", 0}});
    drive.folders[inner] = {{"b.txt", 0}};

    Run();

    EXPECT_THAT(Names(drive.root), UnorderedElementsAre(" ", "a.txt"));
    EXPECT_THAT(Names(drive.folders[inner]), ElementsAre("b.txt"));
}

// A move whose line the record cannot take is undone: the folder stays with that entry, its
// decoration and all after them, and the log names the folder.
TEST_F(EmptyHidingFolderTest, AMoveTheRecordCannotTakeIsUndoneAndTheFolderStays) {
    const std::vector<drive::RootEntry> inside = {
        {"1.txt", 0}, {"2.txt", 0}, {"desktop.ini", drive::kAttributeHidden}, {"3.txt", 0}};
    const struct {
        const char* what;
        int linesTaken;
        bool undoFails;  // the stick is pulled out just then
        std::vector<std::string> root;
        std::vector<std::string> folder;
        std::vector<std::string> log;
    } cases[] = {
        {"no line at all", 0, false, {kBlank}, {"1.txt", "2.txt", "desktop.ini", "3.txt"},
         {":Из папки без имени возвращено в корень диска: 0",
          ":Перенос из папки без имени не удалось записать в карантин, папка оставлена как есть: " + kFolder}},
        {"the disk fills after one", 1, false, {kBlank, "1.txt"}, {"2.txt", "desktop.ini", "3.txt"},
         {":Из папки без имени возвращено в корень диска: 1",
          ":Перенос из папки без имени не удалось записать в карантин, папка оставлена как есть: " + kFolder}},
        {"the undo fails", 1, true, {kBlank, "1.txt", "2.txt"}, {"desktop.ini", "3.txt"},
         {":Перенесено из папки без имени, но не записано в карантин: E:\\2.txt",
          ":Из папки без имени возвращено в корень диска: 1",
          ":Перенос из папки без имени не удалось записать в карантин, папка оставлена как есть: " + kFolder}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drive = FakeMoves();
        quarantine.record.clear();
        log.clear();
        Stick({}, inside);
        quarantine.movesRecordTakes = c.linesTaken;
        if (c.undoFails) drive.movesBeforeDriveGoes = c.linesTaken + 1;

        EXPECT_EQ(Run(), 0);

        EXPECT_THAT(Names(drive.root), UnorderedElementsAreArray(c.root));
        EXPECT_THAT(Names(drive.folders[kFolder]), UnorderedElementsAreArray(c.folder));
        EXPECT_EQ(quarantine.record.size(), static_cast<size_t>(c.linesTaken)) << "no decoration, no folder removed";
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(EmptyHidingFolderTest, AFolderThatCannotBeReadStaysAsItIs) {
    std::vector<drive::RootEntry> root = {{kBlank, kHiddenSystemFolder}};
    EXPECT_EQ(EmptyHidingFolder('E', root[0], root, drive, quarantine,
                                [this](const std::string& words) { log.push_back(words); }),
              0);
    EXPECT_THAT(Names(root), ElementsAre(kBlank));
    EXPECT_THAT(drive.calls, IsEmpty());
    EXPECT_THAT(log, ElementsAre(":Папку без имени не удалось прочитать, она оставлена как есть: " + kFolder));
}

}  // namespace
}  // namespace zorvel::cure
