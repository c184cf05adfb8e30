#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Language.h"
#include "drivewatch/Recovery.h"
#include "tests/cure/LinkFileBuilder.h"

namespace zorvel::drivewatch {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Contains;
using ::testing::Not;
using ::testing::IsEmpty;
using namespace std::string_literals;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

struct Entry {
    std::string name;
    bool folder = false;
    std::string shortName;    // the 8.3 alias the system also matches patterns against
    uint32_t attributes = 0;  // hidden, system, read-only as the drive came (the folder bit aside)
};

// Drives by letter, each a root of entries in the order the file system returns them. Patterns
// match as the system's search does, short names included; a delete removes files only.
// Every call lands in the shared event list, together with the host's.
class FakeRoot : public drive::RootFolder {
public:
    explicit FakeRoot(std::vector<std::string>& events) : events_(events) {}

    std::map<std::string, std::vector<Entry>> drives;
    std::map<std::string, uint64_t> sizes;  // a file's size as the search gives it, by name; 0 when not here
    int failAfter = -1;  // entries a search gives before it fails; -1: never fails

    void StartSearch(const std::string& pattern) override {
        events_.push_back("search " + pattern);
        EXPECT_FALSE(open_) << "a search was started while another was open";
        matches_.clear();
        open_ = true;
        const size_t colon = pattern.find(":\\");
        const auto drive = drives.find(pattern.substr(0, colon));
        if (colon == std::string::npos || drive == drives.end()) {
            return;
        }
        const std::string mask = pattern.substr(colon + 2);
        for (const Entry& e : drive->second) {
            const bool shortcutMatch = Lower(e.name).ends_with(".lnk") || Lower(e.shortName).ends_with(".lnk");
            if (mask == "*.*" || (mask == "*.lnk" && shortcutMatch)) {
                matches_.push_back(e);
            }
        }
    }
    bool NextEntry(drive::RootEntry& entry) override {
        if (!open_ || given_ == failAfter || matches_.empty()) {
            return false;
        }
        const Entry& e = matches_.front();
        const auto size = sizes.find(e.name);
        entry = {e.name, e.attributes | (e.folder ? drive::kAttributeFolder : 0u), size == sizes.end() ? 0 : size->second};
        matches_.erase(matches_.begin());
        ++given_;
        return true;
    }
    void EndSearch() override {
        events_.push_back("end");
        open_ = false;
        given_ = 0;
    }
    void StartSearchOver(std::vector<drive::RootEntry> entries) override {
        events_.push_back("search again");
        EXPECT_FALSE(open_) << "a search was started while another was open";
        matches_.clear();
        for (const drive::RootEntry& e : entries) matches_.push_back({e.name, e.IsFolder(), "", e.attributes & ~drive::kAttributeFolder});
        open_ = true;
    }
    bool DeleteEntry(const std::string& path) override {
        events_.push_back("delete " + path);
        return Erase(path, /*filesOnly=*/true);
    }
    void ResetAttributes(const std::string& path, uint32_t) override { events_.push_back("reset " + path); }
    std::map<std::string, std::string> contents;  // path -> bytes of a file the recovery may read
    std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) override {
        events_.push_back("read " + path);
        const auto found = contents.find(path);
        if (found == contents.end()) return std::nullopt;
        return found->second.substr(0, maxBytes);
    }
    // A folder or a file taken away without a call of the recovery's own.
    void RemoveFolder(const std::string& path) { Erase(path, /*filesOnly=*/false); }
    void RemoveFile(const std::string& path) { Erase(path, /*filesOnly=*/true); }

private:
    bool Erase(const std::string& path, bool filesOnly) {
        auto& entries = drives[path.substr(0, path.find(":\\"))];
        return std::erase_if(entries, [&](const Entry& e) {
            return path.substr(path.find(":\\") + 2) == e.name && !(filesOnly && e.folder);
        }) > 0;
    }

    std::vector<std::string>& events_;
    std::vector<Entry> matches_;
    bool open_ = false;
    int given_ = 0;
};

class FakeHost : public RecoveryHost {
public:
    explicit FakeHost(std::vector<std::string>& events) : events_(events) {}

    std::vector<std::string> filesList;
    std::function<void()> duringMessage;  // runs while the "box" is open
    // How deep in Begin/EndFilesListUpdate the host was at each list line and each message.
    int updateDepth = 0;
    std::vector<int> depthAtLines;
    std::vector<int> depthAtMessages;

    void AppendFilesList(const std::string& line) override {
        events_.push_back("list " + line);
        filesList.push_back(line);
        depthAtLines.push_back(updateDepth);
    }
    void HidePrompt() override { events_.push_back("hide"); }
    void ShowMessage(const std::string& text) override {
        events_.push_back("message " + text);
        depthAtMessages.push_back(updateDepth);
        if (auto nested = std::exchange(duringMessage, nullptr)) {
            nested();
        }
    }
    void BeginFilesListUpdate() override { ++updateDepth; }
    void EndFilesListUpdate() override {
        EXPECT_GT(updateDepth, 0) << "an update ended that never began";
        --updateDepth;
    }

private:
    std::vector<std::string>& events_;
};

std::string Summary(const std::string& count) {
    return "  *   *   *  \r" + count + " файлов найденно и востановленно!!!\r  *   *   *  ";
}

class Button1ClickTest : public ::testing::Test {
protected:
    std::vector<std::string> events;
    FakeRoot root{events};
    FakeHost host{events};
    DriveWatchState state;
};

TEST_F(Button1ClickTest, DeletesShortcutsThenListsResetsAndCountsEveryEntryLeft) {
    root.drives["E"] = {
        {"Docs", true, ""},
        {"virus.lnk", false, ""},
        {"Photo.LNK", false, ""},
        {"x.lnk", true, ""},                 // a folder: the delete cannot remove it
        {"notes.lnk2", false, "NOTES~1.LNK"},  // found by its short name, yet no shortcut
        {"readme.txt", false, ""},
    };
    state.currentDrive = "E";
    state.recoveryCount = 42;

    Button1Click(state, root, host);

    EXPECT_THAT(events, ElementsAre("search E:\\*.lnk", "delete E:\\virus.lnk", "delete E:\\Photo.LNK",
                                    "delete E:\\x.lnk", "end",  //
                                    "search E:\\*.*",           //
                                    "list E:\\Docs", "reset E:\\Docs", "hide",             //
                                    "list E:\\x.lnk", "reset E:\\x.lnk", "hide",           //
                                    "list E:\\notes.lnk2", "reset E:\\notes.lnk2", "hide",  //
                                    "list E:\\readme.txt", "reset E:\\readme.txt", "hide",  //
                                    "end",                                                  //
                                    "list " + Summary("4"), "message 4 файлов найденно и востановленно!!!"));
    EXPECT_EQ(state.recoveryCount, 4);
}

TEST_F(Button1ClickTest, NothingFoundStillGivesSummaryAndMessageAndLeavesThePrompt) {
    root.drives["E"] = {};  // an empty root
    root.drives["F"] = {{"a.lnk", false, ""}, {"b.LnK", false, ""}};  // only shortcuts
    struct Case {
        const char* what;
        std::string drive;
        std::vector<std::string> deleted;
    };
    const Case cases[] = {
        {"empty root", "E", {}},
        {"only shortcuts", "F", {"delete F:\\a.lnk", "delete F:\\b.LnK"}},
        {"absent drive", "X", {}},
        {"no arrival yet", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        state.currentDrive = c.drive;
        state.recoveryCount = 7;

        Button1Click(state, root, host);

        std::vector<std::string> expected{"search " + c.drive + ":\\*.lnk"};
        expected.insert(expected.end(), c.deleted.begin(), c.deleted.end());
        expected.insert(expected.end(), {"end", "search " + c.drive + ":\\*.*", "end", "list " + Summary("0"),
                                         "message 0 файлов найденно и востановленно!!!"});
        EXPECT_THAT(events, ElementsAreArray(expected));
        EXPECT_EQ(state.recoveryCount, 0);
    }
}

TEST_F(Button1ClickTest, SearchFailingPartWayEndsOnlyThatPass) {
    root.drives["E"] = {{"a.lnk", false, ""}, {"b.lnk", false, ""}, {"c", false, ""}, {"d", false, ""}};
    root.failAfter = 1;
    state.currentDrive = "E";

    Button1Click(state, root, host);

    EXPECT_THAT(events, ElementsAre("search E:\\*.lnk", "delete E:\\a.lnk", "end", "search E:\\*.*",
                                    "list E:\\b.lnk", "reset E:\\b.lnk", "hide", "end", "list " + Summary("1"),
                                    "message 1 файлов найденно и востановленно!!!"));
}

TEST_F(Button1ClickTest, SummaryIsOneItemWithTwoCarriageReturnsAfterTheEntries) {
    std::vector<Entry> many;
    for (int i = 0; i < 12; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        many.push_back({name, false, ""});
    }
    root.drives["G"] = many;
    state.currentDrive = "G";
    host.filesList = {"loaded earlier"};

    Button1Click(state, root, host);

    ASSERT_EQ(host.filesList.size(), 14u);
    EXPECT_EQ(host.filesList.front(), "loaded earlier");
    EXPECT_EQ(host.filesList[1], "G:\\f0");
    EXPECT_EQ(host.filesList.back(),
              "\x20\x20*\x20\x20\x20*\x20\x20\x20*\x20\x20\r12 "
              "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD0\xBE\xD0\xB2 "                                           // файлов
              "\xD0\xBD\xD0\xB0\xD0\xB9\xD0\xB4\xD0\xB5\xD0\xBD\xD0\xBD\xD0\xBE "                           // найденно
              "\xD0\xB8 "                                                                                   // и
              "\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xBD\xD0\xBE"  // востановленно
              "!!!\r\x20\x20*\x20\x20\x20*\x20\x20\x20*\x20\x20");
}

TEST_F(Button1ClickTest, RunNestedInTheMessageBoxDoesNotChangeTheWaitingRunsResult) {
    root.drives["E"] = {{"one", false, ""}, {"two", false, ""}};
    root.drives["F"] = {{"three", false, ""}};
    state.currentDrive = "E";
    // While E's box is open, F arrives in Automatic mode and is restored with a box of its own.
    host.duringMessage = [&] {
        state.currentDrive = "F";
        Button1Click(state, root, host);
    };

    Button1Click(state, root, host);

    EXPECT_THAT(events, ElementsAre("search E:\\*.lnk", "end", "search E:\\*.*",                          //
                                    "list E:\\one", "reset E:\\one", "hide",                              //
                                    "list E:\\two", "reset E:\\two", "hide", "end", "list " + Summary("2"),  //
                                    "message 2 файлов найденно и востановленно!!!",                       //
                                    "search F:\\*.lnk", "end", "search F:\\*.*",                          //
                                    "list F:\\three", "reset F:\\three", "hide", "end", "list " + Summary("1"),
                                    "message 1 файлов найденно и востановленно!!!"));
    EXPECT_EQ(state.recoveryCount, 1);
}

// The list may hold back its redrawing over a run's lines, but the box must find it drawn.
TEST_F(Button1ClickTest, FilesListUpdateCoversEveryLineAndEndsBeforeEachBox) {
    root.drives["E"] = {{"one", false, ""}, {"two", false, ""}};
    root.drives["F"] = {};
    state.currentDrive = "E";
    host.duringMessage = [&] {
        state.currentDrive = "F";
        Button1Click(state, root, host);
    };

    Button1Click(state, root, host);

    EXPECT_THAT(host.depthAtLines, ElementsAre(1, 1, 1, 1)) << "E's two entries and summary, then F's summary";
    EXPECT_THAT(host.depthAtMessages, ElementsAre(0, 0));
    EXPECT_EQ(host.updateDepth, 0);
}

// A root folder that fails hard in the middle of the restore pass.
class ThrowingRoot : public FakeRoot {
public:
    using FakeRoot::FakeRoot;
    void ResetAttributes(const std::string&, uint32_t) override { throw std::runtime_error("the drive went away"); }
};

TEST_F(Button1ClickTest, FilesListUpdateEndsEvenWhenThePassFails) {
    ThrowingRoot failing{events};
    failing.drives["E"] = {{"one", false, ""}};
    state.currentDrive = "E";

    EXPECT_THROW(Button1Click(state, failing, host), std::runtime_error);

    EXPECT_EQ(host.updateDepth, 0) << "the list would never be redrawn again";
    EXPECT_THAT(host.filesList, ElementsAre("E:\\one"));
}

TEST_F(Button1ClickTest, OnlyLongNamesEndingInLnkAreDeleted) {
    const std::vector<Entry> entries = {
        {"a.lnk", false, ""},        {"B.LNK", false, ""},      {"c.Lnk", false, ""},
        {".lnk", false, ""},         {"notes.lnk2", false, "NOTES~1.LNK"},
        {"lnk", false, "LNK~1.LNK"}, {"x.lnk.txt", false, "XLNK~1.LNK"},
        {"a.lnk ", false, "ALNK~1.LNK"},  // a trailing blank is part of the name
        {"файл.lnk", false, "~1.LNK"},
    };
    root.drives["E"] = entries;
    state.currentDrive = "E";

    Button1Click(state, root, host);

    std::vector<std::string> deleted;
    for (const std::string& e : events) {
        if (e.starts_with("delete ")) {
            deleted.push_back(e);
        }
    }
    EXPECT_THAT(deleted, ElementsAre("delete E:\\a.lnk", "delete E:\\B.LNK", "delete E:\\c.Lnk", "delete E:\\.lnk",
                                     "delete E:\\файл.lnk"));
}

// The quarantine as the cure sees it, over the fake root: shortcuts' bytes come from `shortcuts`,
// the drive's files and folders below the root and in it from `items` (paths folded to lower
// case); every change lands in the shared event list.
class FakeStore : public cure::QuarantineStore {
public:
    explicit FakeStore(std::vector<std::string>& events, FakeRoot& root) : events_(events), root_(root) {}

    std::map<std::string, std::string> shortcuts;                // path -> bytes
    std::map<std::string, cure::DriveItem> items;                      // lower-case path -> item
    std::set<std::string> refusedKeeps;                          // shortcuts the quarantine cannot store
    std::map<std::string, cure::QuarantineOutcome> refusedFiles;       // payload it does not take, and why
    std::map<std::string, std::string> aliases;                  // lower-case short path -> long path
    int lookCalls = 0;

    void BeginRun(char letter) override { events_.push_back(std::string("begin ") + (letter ? letter : '-')); }
    std::set<std::string> deletedWhenTaken;  // shortcuts whose deletion through the kept file works
    std::optional<cure::TakenShortcut> TakeShortcut(const std::string& path, size_t headBytes) override {
        const auto found = shortcuts.find(path);
        if (found == shortcuts.end() || refusedKeeps.count(path)) return std::nullopt;
        const bool deleted = deletedWhenTaken.count(path) != 0;
        events_.push_back((deleted ? "keep and delete " : "keep ") + path);
        if (deleted) root_.RemoveFile(path);
        return cure::TakenShortcut{found->second.substr(0, headBytes), deleted};
    }
    std::optional<cure::DriveItem> Look(const std::string& path) override {
        ++lookCalls;
        std::string key = Lower(path);
        if (const auto alias = aliases.find(key); alias != aliases.end()) key = Lower(alias->second);
        const auto found = items.find(key);
        if (found == items.end()) return std::nullopt;
        return found->second;
    }
    cure::QuarantineOutcome QuarantineFile(const std::string& path, const std::string& namedBy) override {
        if (const auto refused = refusedFiles.find(path); refused != refusedFiles.end()) return refused->second;
        events_.push_back("quarantine " + path + " named by " + namedBy);
        items.erase(Lower(path));
        root_.DeleteEntry(path);  // it leaves the drive
        return cure::QuarantineOutcome::Moved;
    }
    bool RemoveEmptyFolder(const std::string& path) override {
        const std::string inside = Lower(path) + "\\";
        for (const auto& [key, item] : items) {
            if (key.starts_with(inside)) return false;
        }
        events_.push_back("remove folder " + path);
        items.erase(Lower(path));
        root_.RemoveFolder(path);
        return true;
    }
    bool RecordMove(const std::string& from, const std::string& to) override {
        events_.push_back("record move " + from + " -> " + to);
        return true;
    }
    bool recordWritten = true;  // what EndRun reports
    bool EndRun() override {
        events_.push_back("end run");
        return recordWritten;
    }

private:
    std::vector<std::string>& events_;
    FakeRoot& root_;
};

// A shortcut that runs the command interpreter with these arguments.
std::string CmdLink(const std::string& arguments) {
    cure::linkfile::LinkFile link;
    link.strings[cure::linkfile::kHasRelativePath] = "..\\..\\..\\Windows\\System32\\cmd.exe";
    link.strings[cure::linkfile::kHasArguments] = arguments;
    return link.Bytes();
}

// A shortcut as the virus makes it: the command interpreter starts a script of the drive, then
// opens the hidden entry.
std::string VirusLink(const std::string& script, const std::string& entry) {
    return CmdLink("/c start wscript /e:VBScript.Encode " + script + " & start explorer \"" + entry + "\" & exit");
}

constexpr uint32_t kHidden = drive::kAttributeHidden;
constexpr uint32_t kHiddenSystem = drive::kAttributeHidden | drive::kAttributeSystem;

// The root's files by path; the "digest" of a file is its bytes.
class FakeDriveBytes final : public drive::DriveBytes {
public:
    std::map<std::string, std::string> files;
    std::optional<drive::FileBytes> Read(const std::string& path) override {
        const auto file = files.find(path);
        if (file == files.end()) return std::nullopt;
        return drive::FileBytes{file->second.size(), file->second};
    }
};

class FakeKnownBytes final : public cure::KnownVirusBytes {
public:
    std::set<std::string> bytes;
    void Refresh() override {}
    bool HasSize(uint64_t size) override {
        return std::any_of(bytes.begin(), bytes.end(), [size](const std::string& b) { return b.size() == size; });
    }
    bool Has(const drive::FileBytes& file) override { return bytes.contains(file.sha256); }
};

class CureTest : public Button1ClickTest {
protected:
    FakeDriveBytes driveBytes;
    FakeKnownBytes knownBytes;
    FakeStore store{events, root};
    std::vector<std::string> log;
    cure::Cure cure{store, [this](const std::string& words) {
                  log.push_back(words);
                  events.push_back("log" + words);
              }};

    // Drive E as it came: entries of the root in the file system's order, and the files and
    // folders below it; a shortcut's bytes are given by `shortcuts`.
    struct Put {
        std::string path;  // "E:\name" or "E:\dir\name"
        uint32_t attributes = 0;
        bool folder = false;
    };
    void Drive(const std::vector<Put>& puts) {
        state.currentDrive = "E";
        for (const Put& put : puts) {
            const uint32_t attributes = put.attributes | (put.folder ? drive::kAttributeFolder : 0u);
            store.items[Lower(put.path)] = cure::DriveItem{attributes, put.path};
            if (put.path.find('\\', 3) == std::string::npos) {
                root.drives["E"].push_back({put.path.substr(3), put.folder, "", put.attributes});
            }
        }
    }
};

TEST_F(CureTest, ShortcutsAreKeptThenDeletedOnceAndTheirScriptsLeaveBeforeTheRootIsListed) {
    Drive({{"E:\\Docs", kHidden, true},
           {"E:\\Docs.lnk"},
           {"E:\\helper.vbs", kHiddenSystem},  // the virus's script in the root
           {"E:\\Photos.lnk"},
           {"E:\\notes.txt", kHidden},
           {"E:\\own.lnk"}});  // the user's own shortcut: kept, deleted, nothing else
    store.shortcuts = {{"E:\\Docs.lnk", VirusLink("helper.vbs", "Docs")},
                       {"E:\\Photos.lnk", VirusLink("HELPER.VBS", "Photos")},  // the same file again
                       {"E:\\own.lnk", "not a link at all"}};
    // One goes through the file its bytes were read from; the others, by their paths after that.
    store.deletedWhenTaken = {"E:\\Docs.lnk"};

    Button1Click(state, root, host, &cure);

    EXPECT_THAT(events,
                ElementsAre("begin E", "search E:\\*.*",  //
                            "keep and delete E:\\Docs.lnk", "keep E:\\Photos.lnk",
                            "delete E:\\Photos.lnk", "keep E:\\own.lnk", "delete E:\\own.lnk", "end",
                            "quarantine E:\\helper.vbs named by E:\\Docs.lnk", "delete E:\\helper.vbs",
                            "log:Помещён в карантин: E:\\helper.vbs", "end run",  //
                            "search again",                                       //
                            "list E:\\Docs", "reset E:\\Docs", "hide",            //
                            "list E:\\notes.txt", "reset E:\\notes.txt", "hide",  //
                            "end", "list " + Summary("2"),
                            "message 2 файлов найденно и востановленно!!!\r\nПомещено в карантин файлов вируса: 1"));
    EXPECT_EQ(state.recoveryCount, 2);
    // The root is known from the search: the script is looked up only once, just before it is moved.
    EXPECT_EQ(store.lookCalls, 1);
    EXPECT_THAT(cure.MovedInLastRun(), ElementsAre("E:\\helper.vbs"));
    // Found there again after the recovery, a shortcut of that name was written since.
    EXPECT_TRUE(cure.DeletedShortcut("docs.LNK"));
    EXPECT_FALSE(cure.DeletedShortcut("Photos.lnk")) << "its deletion by path is the recovery's, and may fail";
}

// The same recovery in English: the log line, the summary item and the box, one file and more.
TEST_F(CureTest, InEnglishTheLinesAndTheBoxSayTheSame) {
    struct English {
        English() { SetProgramLanguage(Language::English); }
        ~English() { SetProgramLanguage(Language::Russian); }
    } english;
    Drive({{"E:\\Docs", kHidden, true}, {"E:\\Docs.lnk"}, {"E:\\helper.vbs", kHiddenSystem}});
    store.shortcuts = {{"E:\\Docs.lnk", VirusLink("helper.vbs", "Docs")}};

    Button1Click(state, root, host, &cure);

    EXPECT_THAT(events, Contains("log:Quarantined: E:\\helper.vbs"));
    EXPECT_THAT(events, Contains("list   *   *   *  \r1 file found and restored\r  *   *   *  "));
    EXPECT_EQ(events.back(), "message 1 file found and restored\r\nVirus files quarantined: 1");

    events.clear();
    root.drives["E"].clear();
    Drive({{"E:\\a.txt"}, {"E:\\b.txt"}});
    Button1Click(state, root, host, &cure);
    EXPECT_EQ(events.back(), "message 2 files found and restored");
}

TEST_F(CureTest, WhatCannotBeStoredStaysOnTheDriveAndIsTreatedAsAnyEntry) {
    Drive({{"E:\\kept.lnk"},
           {"E:\\unread.lnk"},
           {"E:\\full.lnk"},
           {"E:\\run.js", kHiddenSystem},
           {"E:\\big.vbs", kHiddenSystem},
           {"E:\\last.vbs", kHiddenSystem}});
    store.shortcuts = {{"E:\\kept.lnk", CmdLink("/c start run.js & start big.vbs & start last.vbs")},
                       {"E:\\full.lnk", VirusLink("run.js", "y")}};
    store.refusedKeeps = {"E:\\full.lnk"};
    store.refusedFiles = {{"E:\\run.js", cure::QuarantineOutcome::NotStored},
                          {"E:\\big.vbs", cure::QuarantineOutcome::RunLimitReached},
                          {"E:\\last.vbs", cure::QuarantineOutcome::DiskSpaceFloor}};
    store.recordWritten = false;

    Button1Click(state, root, host, &cure);

    // The shortcut that could not be read and the one that could not be kept stay, and are listed;
    // so are the files the quarantine did not take, each with its reason. The record's end that
    // could not be written is said last.
    EXPECT_THAT(log,
                ElementsAre(":Не удалось сохранить ярлык в карантине, ярлык оставлен на диске: E:\\unread.lnk",
                            ":Не удалось сохранить ярлык в карантине, ярлык оставлен на диске: E:\\full.lnk",
                            ":Не удалось поместить в карантин, файл оставлен на диске: E:\\run.js",
                            ":Карантин этой проверки уже заполнен, файл оставлен на диске: E:\\big.vbs",
                            ":На диске с карантином осталось бы слишком мало свободного места, файл оставлен на "
                            "диске: E:\\last.vbs",
                            ":Не удалось дописать record.txt в карантине: байты удалённых ярлыков лежат в "
                            "shortcuts.bin, но не все они описаны"));
    EXPECT_THAT(host.filesList, ElementsAre("E:\\unread.lnk", "E:\\full.lnk", "E:\\run.js", "E:\\big.vbs",
                                            "E:\\last.vbs", Summary("5")));
    EXPECT_EQ(events.back(), "message 5 файлов найденно и востановленно!!!") << "nothing went to the quarantine";
}

TEST_F(CureTest, AFileNamedByItsShortNameToo) {
    Drive({{"E:\\a.lnk"}, {"E:\\b.lnk"}, {"E:\\helper script.vbs", kHiddenSystem}});
    root.drives["E"].back().shortName = "HELPER~1.VBS";
    store.shortcuts = {{"E:\\a.lnk", VirusLink("\"helper script.vbs\"", "a")},
                       {"E:\\b.lnk", VirusLink("HELPER~1.VBS", "b")}};
    store.aliases = {{"e:\\helper~1.vbs", "E:\\helper script.vbs"}};

    Button1Click(state, root, host, &cure);

    EXPECT_THAT(log, ElementsAre(":Помещён в карантин: E:\\helper script.vbs"));
}

// A file named below sixty-four folders stays where it is, and the log says so once.
TEST_F(CureTest, AFileNamedTooDeepStaysAndIsNamedOnce) {
    std::string chain;
    for (int i = 0; i < 70; ++i) chain += "d\\";
    Drive({{"E:\\USB.lnk"}, {"E:\\d", 0, true}, {"E:\\helper.exe", kHiddenSystem}, {"E:\\" + chain + "x.vbs"}});
    store.shortcuts = {{"E:\\USB.lnk", CmdLink("/c start " + chain + "x.vbs & start wscript " + chain + "x.vbs")}};

    Button1Click(state, root, host, &cure);

    EXPECT_THAT(log, ElementsAre(":Ярлык запускает файл глубже 64 папок, он не проверяется и оставлен на диске: "
                                 "E:\\d\\d\\d\\…\\x.vbs"));
    EXPECT_EQ(store.lookCalls, 0);
    EXPECT_THAT(cure.MovedInLastRun(), IsEmpty());
}

// A folder whose name ends in ".lnk" is no shortcut: nothing to keep, nothing to say; its deletion
// fails as it always did, and it is listed, reset and counted.
TEST_F(CureTest, AFolderNamedLikeAShortcutIsNoShortcut) {
    Drive({{"E:\\Photos.lnk", kHidden, true}, {"E:\\Photos.lnk\\a.vbs", kHiddenSystem}});
    store.shortcuts = {{"E:\\Photos.lnk", VirusLink("x.vbs", "y")}};

    Button1Click(state, root, host, &cure);

    EXPECT_THAT(log, IsEmpty());
    EXPECT_THAT(events, Not(Contains("keep E:\\Photos.lnk")));
    EXPECT_THAT(events, Contains("delete E:\\Photos.lnk"));
    EXPECT_THAT(host.filesList, ElementsAre("E:\\Photos.lnk", Summary("1")));
}

// The virus's hidden folders that the quarantine leaves empty go, deepest first, and are neither
// listed nor counted; a folder that still holds anything, or one that is not hidden, stays.
TEST_F(CureTest, TheVirusFoldersLeftEmptyGo) {
    Drive({{"E:\\USB.lnk"},
           {"E:\\WindowsServices", kHiddenSystem, true},
           {"E:\\WindowsServices\\helper.vbs", kHidden},
           {"E:\\RECYCLER", kHiddenSystem, true},
           {"E:\\RECYCLER\\S-1-5-21", 0, true},
           {"E:\\RECYCLER\\S-1-5-21\\x.exe", kHiddenSystem},
           {"E:\\Kept", kHidden, true},
           {"E:\\Kept\\y.vbs", kHiddenSystem},
           {"E:\\Kept\\settings.dat", kHidden},
           {"E:\\Tools", 0, true},
           {"E:\\Tools\\z.vbs", kHiddenSystem}});
    store.shortcuts = {{"E:\\USB.lnk", CmdLink("/c start WindowsServices\\helper.vbs & start RECYCLER\\S-1-5-21\\x.exe"
                                               " & start Kept\\y.vbs & start Tools\\z.vbs")}};

    Button1Click(state, root, host, &cure);

    std::vector<std::string> removed;
    for (const std::string& e : events) {
        if (e.starts_with("remove folder ")) removed.push_back(e.substr(14));
    }
    EXPECT_THAT(removed, ElementsAre("E:\\RECYCLER\\S-1-5-21", "E:\\WindowsServices", "E:\\RECYCLER"));
    EXPECT_THAT(host.filesList, ElementsAre("E:\\Kept", "E:\\Tools", Summary("2")));
    EXPECT_EQ(events.back(), "message 2 файлов найденно и востановленно!!!\r\nПомещено в карантин файлов вируса: 4");
}

// Windows keeps these hidden and system on every drive it writes to: they stay as they are,
// unlisted and uncounted; the cure still takes what the virus put in them.
TEST_F(CureTest, TheSystemsOwnFoldersStayAsTheyAre) {
    Drive({{"E:\\System Volume Information", kHiddenSystem, true},
           {"E:\\$RECYCLE.BIN", kHiddenSystem, true},
           {"E:\\$RECYCLE.BIN\\S-1-5-21", kHiddenSystem, true},
           {"E:\\$RECYCLE.BIN\\S-1-5-21\\x.exe", kHiddenSystem},
           {"E:\\$RECYCLE.BIN\\S-1-5-21\\deleted.docx", 0},
           {"E:\\Photos", kHidden, true},
           {"E:\\Photos.lnk"}});
    store.shortcuts = {{"E:\\Photos.lnk", CmdLink("/c start $RECYCLE.BIN\\S-1-5-21\\x.exe & explorer Photos")}};

    Button1Click(state, root, host, &cure);

    EXPECT_THAT(log, ElementsAre(":Помещён в карантин: E:\\$RECYCLE.BIN\\S-1-5-21\\x.exe"));
    EXPECT_THAT(host.filesList, ElementsAre("E:\\Photos", Summary("1")));
    EXPECT_THAT(events, Not(Contains(::testing::HasSubstr("reset E:\\System Volume Information"))));
    EXPECT_THAT(events, Not(Contains(::testing::HasSubstr("reset E:\\$RECYCLE.BIN"))));
}

// The worm of an old PC: no shortcut at all, only its hidden autorun.inf, padded with junk, that
// hands its library in a hidden recycler folder to rundll32. Both go; the record's line for the
// autorun.inf says which file it started.
TEST_F(CureTest, AHiddenAutorunGoesWithTheWormsLibraryItNames) {
    Drive({{"E:\\Photos", 0, true},
           {"E:\\AUTORUN.INF", kHiddenSystem | drive::kAttributeReadOnly},
           {"E:\\RECYCLER", kHiddenSystem, true},
           {"E:\\RECYCLER\\S-1-5-3", 0, true},
           {"E:\\RECYCLER\\S-1-5-3\\jwgkvsq.vmx", 0},
           {"E:\\report.doc", 0}});
    root.contents["E:\\AUTORUN.INF"] =
        ";dkjfh\r\n[AutoRun]\r\n\x01\xfe\0junk\r\nopen=rundll32.exe .\\RECYCLER\\S-1-5-3\\jwgkvsq.vmx,ahaezedrn\r\n"
        "sHeLl\\oPeN\\CoMmAnD=rundll32.exe RECYCLER\\S-1-5-3\\jwgkvsq.vmx,ahaezedrn\r\nicon=%SystemRoot%\\system32\\SHELL32.dll,4\r\n"s;

    Button1Click(state, root, host, &cure);

    const std::string library = "E:\\RECYCLER\\S-1-5-3\\jwgkvsq.vmx";
    EXPECT_THAT(log, ElementsAre(":Помещён в карантин: " + library, ":Помещён в карантин: E:\\AUTORUN.INF"));
    EXPECT_THAT(events, Contains("quarantine " + library + " named by E:\\AUTORUN.INF"));
    EXPECT_THAT(events, Contains("quarantine E:\\AUTORUN.INF named by нет, это autorun.inf, который запускал файл "
                                 "вируса " + library));
    EXPECT_THAT(events, Contains("remove folder E:\\RECYCLER"));
    EXPECT_THAT(host.filesList, ElementsAre("E:\\Photos", "E:\\report.doc", Summary("2")));
    EXPECT_EQ(events.back(), "message 2 файлов найденно и востановленно!!!\r\nПомещено в карантин файлов вируса: 2");
}

// A vendor's visible autorun.inf is never read; a hidden one that names nothing the cure takes,
// and one whose worm file the quarantine refuses, stay: all are listed, reset and counted.
TEST_F(CureTest, AnAutorunThatTakesNothingStaysAndIsListed) {
    struct Case {
        const char* name;
        uint32_t attributes;
        std::string contents;
        bool refused;
        bool read;
    };
    const Case cases[] = {
        {"visible", drive::kAttributeReadOnly, "[autorun]\r\nopen=setup.exe\r\nicon=setup.exe,0\r\nlabel=KINGSTON\r\n", false, false},
        {"hidden, naming a missing file", kHidden, "[autorun]\r\nopen=RECYCLER\\gone.exe\r\n", false, true},
        {"hidden, its worm file refused", kHidden, "[autorun]\r\nopen=RECYCLER\\x.exe\r\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        log.clear();
        host.filesList.clear();
        root.drives.clear();
        store.items.clear();
        Drive({{"E:\\autorun.inf", c.attributes},
               {"E:\\setup.exe", 0},
               {"E:\\RECYCLER", kHidden, true},
               {"E:\\RECYCLER\\x.exe", kHidden}});
        root.contents["E:\\autorun.inf"] = c.contents;
        store.refusedFiles.clear();
        if (c.refused) store.refusedFiles["E:\\RECYCLER\\x.exe"] = cure::QuarantineOutcome::NotStored;

        Button1Click(state, root, host, &cure);

        EXPECT_EQ(std::count(events.begin(), events.end(), "read E:\\autorun.inf"), c.read ? 1 : 0);
        EXPECT_THAT(events, Not(Contains(::testing::StartsWith("quarantine"))));
        EXPECT_THAT(host.filesList, ElementsAre("E:\\autorun.inf", "E:\\setup.exe", "E:\\RECYCLER", Summary("3")));
        EXPECT_THAT(events, Contains("reset E:\\autorun.inf"));
    }
}

// A file the user put back from the quarantine and said is theirs stays on the drive, whatever
// shortcut names it, and is listed, reset and counted like any entry; the rest still goes. Only the
// files the cure would move are asked about.
TEST_F(CureTest, TheUsersOwnFileStaysOnTheDrive) {
    Drive({{"E:\\Docs", kHidden, true},
           {"E:\\Docs.lnk"},
           {"E:\\helper.vbs", kHiddenSystem},
           {"E:\\run.js", kHiddenSystem},
           {"E:\\Docs\\tool.vbs", kHiddenSystem}});
    store.shortcuts = {{"E:\\Docs.lnk", CmdLink("/c start helper.vbs & start run.js & start Docs\\tool.vbs & explorer Docs")}};
    std::vector<std::string> asked;
    cure::Cure mine(
        store, [this](const std::string& words) { log.push_back(words); },
        [&asked](const std::string& path) {
            asked.push_back(path);
            return path == "E:\\helper.vbs" || path == "E:\\Docs\\tool.vbs";
        });

    Button1Click(state, root, host, &mine);

    EXPECT_THAT(asked, ::testing::UnorderedElementsAre("E:\\helper.vbs", "E:\\run.js", "E:\\Docs\\tool.vbs"));
    EXPECT_THAT(log, ::testing::UnorderedElementsAre(
                         ":Файл оставлен на диске, вы отметили его как свой: E:\\helper.vbs",
                         ":Файл оставлен на диске, вы отметили его как свой: E:\\Docs\\tool.vbs",
                         ":Помещён в карантин: E:\\run.js"));
    EXPECT_THAT(events, Not(Contains(::testing::HasSubstr("quarantine E:\\helper.vbs"))));
    EXPECT_THAT(events, Not(Contains(::testing::HasSubstr("quarantine E:\\Docs\\tool.vbs"))));
    EXPECT_THAT(events, Contains("reset E:\\helper.vbs"));
    EXPECT_THAT(host.filesList, ElementsAre("E:\\Docs", "E:\\helper.vbs", Summary("2")));
    EXPECT_THAT(mine.MovedInLastRun(), ElementsAre("E:\\run.js"));
    EXPECT_EQ(events.back(), "message 2 файлов найденно и востановленно!!!\r\nПомещено в карантин файлов вируса: 1");
}

// The folder worm's twins and a file of bytes the quarantine knows leave with the run, after the
// shortcuts' files, and the report counts them; the known bytes the user said are theirs stay.
TEST_F(CureTest, TheFolderWormsFilesGoWithTheRunAndAreCounted) {
    const std::string worm = "MZ worm";
    const std::string known = "MZ known worm";
    Drive({{"E:\\Фото", kHidden, true},
           {"E:\\ФОТО.exe", 0, false},
           {"E:\\Docs", kHidden, true},
           {"E:\\Docs.lnk", 0, false},
           {"E:\\helper.vbs", kHiddenSystem, false},
           {"E:\\Музыка", kHiddenSystem, true},
           {"E:\\музыка.scr", 0, false},
           {"E:\\Setup", 0, true},
           {"E:\\Setup.exe", 0, false},
           {"E:\\x.js", 0, false},
           {"E:\\mine.exe", 0, false}});
    for (const auto& [name, bytes] : std::map<std::string, std::string>{
             {"ФОТО.exe", worm}, {"музыка.scr", worm}, {"Setup.exe", worm}, {"x.js", known}, {"mine.exe", known}}) {
        root.sizes[name] = bytes.size();
        driveBytes.files["E:\\" + name] = bytes;
    }
    store.shortcuts = {{"E:\\Docs.lnk", VirusLink("helper.vbs", "Docs")}};
    knownBytes.bytes = {known};
    cure::Cure withWorm(
        store, [this](const std::string& words) { log.push_back(words); },
        [](const std::string& path) { return path == "E:\\mine.exe"; }, &driveBytes, &knownBytes);

    Button1Click(state, root, host, &withWorm);

    EXPECT_THAT(withWorm.MovedInLastRun(), ElementsAre("E:\\helper.vbs", "E:\\ФОТО.exe", "E:\\музыка.scr", "E:\\x.js"));
    EXPECT_THAT(events, Contains("quarantine E:\\ФОТО.exe named by нет, копия вируса рядом со скрытой папкой E:\\Фото"));
    EXPECT_THAT(events, Contains("quarantine E:\\x.js named by нет, те же байты, что у файла вируса в карантине"));
    EXPECT_THAT(log, Contains(":Файл оставлен на диске, вы отметили его как свой: E:\\mine.exe"));
    EXPECT_THAT(host.filesList, ElementsAre("E:\\Фото", "E:\\Docs", "E:\\Музыка", "E:\\Setup", "E:\\Setup.exe",
                                            "E:\\mine.exe", Summary("6")));
    EXPECT_EQ(events.back(), "message 6 файлов найденно и востановленно!!!\r\nПомещено в карантин файлов вируса: 4");
}

// A link the reader refuses is told once; an empty file, or one that is no link at all, runs nothing.
TEST_F(CureTest, ALinkTheReaderRefusesIsTold) {
    Drive({{"E:\\Docs", kHidden, true}, {"E:\\x.lnk"}, {"E:\\empty.lnk"}, {"E:\\text.lnk"}});
    store.shortcuts = {{"E:\\x.lnk", CmdLink("/c start x.vbs").substr(0, 0x4D)}, {"E:\\empty.lnk", ""},
                       {"E:\\text.lnk", "[InternetShortcut]"}};

    Button1Click(state, root, host, &cure);

    EXPECT_THAT(log, ElementsAre(":Ярлык не удалось прочитать, то, что он запускает, оставлено на диске: E:\\x.lnk"));
}

TEST_F(CureTest, NoDriveLetterFollowsNoLinkButStillKeepsTheShortcuts) {
    // A unit mask of 0 makes the current drive "\": its shortcuts (none can be found) name no drive.
    root.drives["\\"] = {{"a.lnk", false, "", kHidden}};
    store.shortcuts = {{"\\:\\a.lnk", VirusLink("x.vbs", "a")}};
    store.items["\\:\\x.vbs"] = cure::DriveItem{kHiddenSystem, "\\:\\x.vbs"};
    state.currentDrive = "\\";

    Button1Click(state, root, host, &cure);

    EXPECT_THAT(events, Contains("begin -"));
    EXPECT_THAT(events, Contains("keep \\:\\a.lnk"));
    EXPECT_THAT(events, Not(Contains(::testing::StartsWith("quarantine"))));
}

}  // namespace
}  // namespace zorvel::drivewatch

namespace zorvel::drivewatch {
namespace {

// The hiding folder's entries, over the fake root: a move takes an entry of `inside` into E's root.
class FakeFolderMoves : public drive::FolderMoves {
public:
    FakeFolderMoves(std::vector<std::string>& events, FakeRoot& root) : events_(events), root_(root) {}
    std::map<std::string, std::vector<Entry>> inside;  // folder path -> its entries

    std::optional<std::vector<drive::RootEntry>> List(const std::string& folder) override {
        events_.push_back("list inside " + folder);
        std::vector<drive::RootEntry> entries;
        for (const Entry& e : inside[folder]) {
            const auto bytes = files.find(folder + "\\" + e.name);
            entries.push_back({e.name, e.attributes | (e.folder ? drive::kAttributeFolder : 0u),
                               bytes == files.end() ? 0u : bytes->second.size()});
        }
        return entries;
    }
    std::map<std::string, std::string> files;  // path -> bytes, for ReadHead
    void Forget() override {}
    std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) override {
        const auto file = files.find(path);
        if (file == files.end()) return std::nullopt;
        return file->second.substr(0, maxBytes);
    }
    drive::MoveResult MoveToRoot(const std::string& from, const std::string& to) override {
        events_.push_back("move " + from + " -> " + to);
        auto& entries = inside[from.substr(0, from.rfind('\\'))];
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const Entry& e) { return e.name == from.substr(from.rfind('\\') + 1); });
        root_.drives["E"].push_back({to.substr(3), entry->folder, "", entry->attributes});
        entries.erase(entry);
        return drive::MoveResult::Moved;
    }
    // Every move here is recorded: one undone would show among the events.
    drive::MoveResult MoveBack(const std::string& from, const std::string& to) override {
        events_.push_back("move back " + from + " -> " + to);
        return drive::MoveResult::Failed;
    }

private:
    std::vector<std::string>& events_;
    FakeRoot& root_;
};

const std::string kNbsp = "\u00A0";

class HidingFolderCureTest : public CureTest {
protected:
    FakeFolderMoves moves{events, root};
    cure::Cure cureWithMoves{store, [this](const std::string& words) { log.push_back(words); },
                       {}, nullptr, nullptr, &moves};
};

// The entries that came back were in no root when the root's known bytes were asked about.
TEST_F(HidingFolderCureTest, TheEntriesBroughtBackMeetTheKnownBytes) {
    const std::string folder = "E:\\" + kNbsp;
    const std::string known = "MZ a copy of the worm the quarantine holds";
    Drive({{folder, kHiddenSystem, true}, {"E:\\~$WQ.FAT32", kHiddenSystem}, {"E:\\ФЛЕШКА.lnk"}});
    store.shortcuts = {{"E:\\ФЛЕШКА.lnk", CmdLink("/c start rundll32.exe ~$WQ.FAT32,_ldr@16 \"" + kNbsp + "\"")}};
    moves.inside = {{folder, {{"setup.exe"}, {"tool.exe"}, {"notes.txt"}}}};
    moves.files = {{folder + "\\setup.exe", known}, {folder + "\\tool.exe", "MZ the user's own tool"}};
    driveBytes.files = {{"E:\\setup.exe", known}, {"E:\\tool.exe", "MZ the user's own tool"}};
    knownBytes.bytes = {known};
    cure::Cure withKnown{store, [this](const std::string& words) { log.push_back(words); }, {}, &driveBytes, &knownBytes,
                         &moves};

    Button1Click(state, root, host, &withKnown);

    EXPECT_THAT(events, Contains("quarantine E:\\setup.exe named by нет, те же байты, что у файла вируса в карантине"));
    EXPECT_THAT(host.filesList, ElementsAre("E:\\tool.exe", "E:\\notes.txt", Summary("2")));
    EXPECT_EQ(events.back(), "message 2 файлов найденно и востановленно!!!\r\nПомещено в карантин файлов вируса: 2");
}

// The folder moves only when it was found hidden or system and the evidence ties it to the worm:
// a shortcut that masks no entry opens it or hands it on, or, with the virus found on the stick,
// its desktop.ini gives it a drive's icon; a folder with a name, only when such a shortcut opens it
// and runs the worm from inside it. A per-entry mask named after the folder makes it the user's.
TEST_F(HidingFolderCureTest, OnlyTheVirussHidingFolderIsEmptied) {
    const std::string library = "E:\\~$WQ.FAT32";
    const std::string driveIcon = "[.ShellClassInfo]\r\nIconResource=%SystemRoot%\\system32\\SHELL32.dll,7\r\n";
    const std::string blankIcon = "[.ShellClassInfo]\r\nIconResource=C:\\Windows\\System32\\imageres.dll,-1023\r\n";
    const struct {
        const char* what;
        uint32_t folderAttributes;
        std::string folderName;
        std::map<std::string, std::string> shortcuts;  // path -> bytes
        bool library;  // the worm's library lies in the root
        std::string desktopIni;
        bool emptied;
    } cases[] = {
        {"the library worm's stick, the folder shown as a drive", kHiddenSystem, kNbsp,
         {{"E:\\ФЛЕШКА.lnk", CmdLink("/c start rundll32.exe ~$WQ.FAT32,_ldr@16 desktop.ini RET TLB")}}, true, driveIcon,
         true},
        {"a shortcut that opens the folder, no file taken", kHidden, kNbsp,
         {{"E:\\ФЛЕШКА.lnk", CmdLink("/c start explorer \"" + kNbsp + "\"")}}, false, blankIcon, true},
        {"the virus found, the folder's own blank icon", kHiddenSystem, kNbsp,
         {{"E:\\ФЛЕШКА.lnk", CmdLink("/c start rundll32.exe ~$WQ.FAT32,_ldr@16")}}, true, blankIcon, false},
        {"a drive's icon on a stick with no virus found", kHiddenSystem, kNbsp, {}, false, driveIcon, false},
        {"a per-entry mask named after the user's invisible folder", kHiddenSystem, kNbsp,
         {{"E:\\" + kNbsp + ".lnk", CmdLink("/c start rundll32.exe ~$WQ.FAT32,_ldr@16&explorer \"" + kNbsp + "\"")}}, true,
         driveIcon, false},
        {"a visible folder on an infected stick", 0, kNbsp,
         {{"E:\\ФЛЕШКА.lnk", CmdLink("/c start rundll32.exe ~$WQ.FAT32,_ldr@16 \"" + kNbsp + "\"")}}, true, driveIcon, false},
        {"a hidden folder with a name the worm does not run from", kHiddenSystem, "_",
         {{"E:\\ФЛЕШКА.lnk", CmdLink("/c start _ & start rundll32.exe ~$WQ.FAT32,_ldr@16")}}, true, driveIcon, false},
        {"no sign of the virus", kHiddenSystem, kNbsp, {}, false, blankIcon, false},
        {"the user's own shortcut that opens nothing of it", kHiddenSystem, kNbsp,
         {{"E:\\мой.lnk", CmdLink("/c start notes.txt")}}, false, driveIcon, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        log.clear();
        host.filesList.clear();
        root.drives.clear();
        store.items.clear();
        const std::string folder = "E:\\" + c.folderName;
        std::vector<Put> puts = {{folder, c.folderAttributes, true}, {"E:\\notes.txt", 0}};
        if (c.library) puts.push_back({library, kHiddenSystem});
        for (const auto& [path, bytes] : c.shortcuts) puts.push_back({path});
        Drive(puts);
        store.shortcuts = c.shortcuts;
        moves.inside = {{folder, {{"notes.txt"}, {"Фото", true}, {"desktop.ini", false, "", kHiddenSystem}}}};
        moves.files = {{folder + "\\desktop.ini", c.desktopIni}};
        store.items[Lower(folder + "\\desktop.ini")] = cure::DriveItem{kHiddenSystem, folder + "\\desktop.ini"};

        Button1Click(state, root, host, &cureWithMoves);

        if (c.emptied) {
            EXPECT_THAT(host.filesList, Contains("E:\\notes (2).txt"));
            EXPECT_THAT(host.filesList, Contains("E:\\Фото"));
            EXPECT_THAT(host.filesList, Not(Contains(folder)));
            EXPECT_THAT(events, Contains("record move " + folder + "\\notes.txt -> E:\\notes (2).txt"));
            EXPECT_THAT(events, Contains("quarantine " + folder + "\\desktop.ini named by нет, это desktop.ini папки "
                                         "без имени, в которую вирус перенёс файлы диска"));
            EXPECT_THAT(events, Contains("remove folder " + folder));
            // The moved entries are listed, reset and counted like every entry of the root.
            EXPECT_THAT(events, Contains("reset E:\\notes (2).txt"));
            EXPECT_EQ(state.recoveryCount, 3);
            EXPECT_THAT(log, Contains(":Из папки без имени возвращено в корень диска: 2"));
        } else {
            EXPECT_THAT(events, Not(Contains(::testing::StartsWith("move "))));
            EXPECT_THAT(host.filesList, Contains(folder));
            EXPECT_EQ(state.recoveryCount, 2);
        }
    }
}

}  // namespace
}  // namespace zorvel::drivewatch
