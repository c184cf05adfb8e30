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

#include "drivewatch/Recovery.h"
#include "tests/drivewatch/LinkFileBuilder.h"

namespace zorvel::drivewatch {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Contains;
using ::testing::Not;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

struct Entry {
    std::string name;
    bool folder = false;
    std::string shortName;  // the 8.3 alias the system also matches patterns against
};

// Drives by letter, each a root of entries in the order the file system returns them. Patterns
// match as the system's search does, short names included; a delete removes files only.
// Every call lands in the shared event list, together with the host's.
class FakeRoot : public RootFolder {
public:
    explicit FakeRoot(std::vector<std::string>& events) : events_(events) {}

    std::map<std::string, std::vector<Entry>> drives;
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
                matches_.push_back(e.name);
            }
        }
    }
    bool NextEntry(std::string& name) override {
        if (!open_ || given_ == failAfter || matches_.empty()) {
            return false;
        }
        name = matches_.front();
        matches_.erase(matches_.begin());
        ++given_;
        return true;
    }
    void EndSearch() override {
        events_.push_back("end");
        open_ = false;
        given_ = 0;
    }
    void DeleteEntry(const std::string& path) override {
        events_.push_back("delete " + path);
        Erase(path, /*filesOnly=*/true);
    }
    void ResetAttributes(const std::string& path) override { events_.push_back("reset " + path); }

private:
    void Erase(const std::string& path, bool filesOnly) {
        auto& entries = drives[path.substr(0, path.find(":\\"))];
        std::erase_if(entries, [&](const Entry& e) {
            return path.substr(path.find(":\\") + 2) == e.name && !(filesOnly && e.folder);
        });
    }

    std::vector<std::string>& events_;
    std::vector<std::string> matches_;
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
    void ResetAttributes(const std::string&) override { throw std::runtime_error("the drive went away"); }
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

// The quarantine as the cure sees it: shortcuts' bytes come from `shortcuts`, files from `files`
// (paths folded to lower case); every call lands in the shared event list.
class FakeStore : public QuarantineStore {
public:
    explicit FakeStore(std::vector<std::string>& events, FakeRoot& root) : events_(events), root_(root) {}

    std::map<std::string, std::string> shortcuts;  // path -> bytes
    std::set<std::string> files;                   // existing files, lower case
    std::set<std::string> refusedKeeps;            // shortcuts the quarantine cannot store
    std::set<std::string> refusedFiles;            // payload it cannot store
    std::map<std::string, std::string> aliases;    // a file's other name (its 8.3 alias), lower case

    void BeginRun(char letter) override { events_.push_back(std::string("begin ") + (letter ? letter : '-')); }
    std::optional<std::string> ReadShortcut(const std::string& path) override {
        const auto found = shortcuts.find(path);
        if (found == shortcuts.end()) return std::nullopt;
        return found->second;
    }
    bool KeepShortcut(const std::string& path, std::string_view) override {
        if (refusedKeeps.count(path)) return false;
        events_.push_back("keep " + path);
        return true;
    }
    int isFileCalls = 0;
    bool IsFile(const std::string& path) override {
        ++isFileCalls;
        return files.count(Lower(path)) > 0;
    }
    bool QuarantineFile(const std::string& path, const std::string& namedBy) override {
        if (refusedFiles.count(path)) return false;
        events_.push_back("quarantine " + path + " named by " + namedBy);
        files.erase(Lower(path));
        if (const auto alias = aliases.find(Lower(path)); alias != aliases.end()) files.erase(alias->second);
        root_.DeleteEntry(path);  // it leaves the drive
        return true;
    }
    void EndRun() override { events_.push_back("end run"); }

private:
    std::vector<std::string>& events_;
    FakeRoot& root_;
};

// A shortcut as the virus makes it: the command interpreter starts a script of the drive, then
// opens the hidden entry.
std::string VirusLink(const std::string& script, const std::string& entry) {
    linkfile::LinkFile link;
    link.strings[linkfile::kHasRelativePath] = "..\\..\\..\\Windows\\System32\\cmd.exe";
    link.strings[linkfile::kHasArguments] = "/c start wscript /e:VBScript.Encode " + script + " & start explorer \"" +
                                           entry + "\" & exit";
    return link.Bytes();
}

class CureTest : public Button1ClickTest {
protected:
    FakeStore store{events, root};
    std::vector<std::string> log;
    Cure cure{store, [this](const std::string& words) {
                  log.push_back(words);
                  events.push_back("log" + words);
              }};
};

TEST_F(CureTest, ShortcutsAreKeptThenDeletedAndTheirScriptsLeaveBeforeTheRootIsListed) {
    root.drives["E"] = {
        {"Docs", true, ""},
        {"Docs.lnk", false, ""},
        {"helper.vbs", false, ""},  // the virus's script in the root
        {"Photos.lnk", false, ""},
        {"notes.txt", false, ""},
        {"own.lnk", false, ""},  // the user's own shortcut: kept, deleted, nothing else
    };
    store.shortcuts = {{"E:\\Docs.lnk", VirusLink("helper.vbs", "Docs")},
                       {"E:\\Photos.lnk", VirusLink("HELPER.VBS", "Photos")},  // the same file again
                       {"E:\\own.lnk", "not a link at all"}};
    store.files = {"e:\\helper.vbs", "e:\\notes.txt"};
    state.currentDrive = "E";

    Button1Click(state, root, host, &cure);

    EXPECT_THAT(events,
                ElementsAre("begin E", "search E:\\*.lnk",  //
                            "keep E:\\Docs.lnk", "delete E:\\Docs.lnk", "keep E:\\Photos.lnk",
                            "delete E:\\Photos.lnk", "keep E:\\own.lnk", "delete E:\\own.lnk", "end",
                            "quarantine E:\\helper.vbs named by E:\\Docs.lnk", "delete E:\\helper.vbs",
                            "log:Помещён в карантин: E:\\helper.vbs", "end run",  //
                            "search E:\\*.*",                                     //
                            "list E:\\Docs", "reset E:\\Docs", "hide",            //
                            "list E:\\notes.txt", "reset E:\\notes.txt", "hide",  //
                            "end", "list " + Summary("2"),
                            "message 2 файлов найденно и востановленно!!!\r\nПомещено в карантин файлов вируса: 1"));
    EXPECT_EQ(state.recoveryCount, 2);
    // The script is looked up once for both shortcuts, and once more just before it is moved.
    EXPECT_EQ(store.isFileCalls, 2);
}

TEST_F(CureTest, WhatCannotBeStoredStaysOnTheDriveAndIsTreatedAsAnyEntry) {
    root.drives["E"] = {{"kept.lnk", false, ""}, {"unread.lnk", false, ""}, {"full.lnk", false, ""},
                        {"run.js", false, ""}};
    store.shortcuts = {{"E:\\kept.lnk", VirusLink("run.js", "x")}, {"E:\\full.lnk", VirusLink("run.js", "y")}};
    store.refusedKeeps = {"E:\\full.lnk"};
    store.refusedFiles = {"E:\\run.js"};
    store.files = {"e:\\run.js"};
    state.currentDrive = "E";

    Button1Click(state, root, host, &cure);

    // The shortcut that could not be read and the one that could not be kept stay, and are listed;
    // so is the script the quarantine could not take.
    EXPECT_THAT(log, ElementsAre(":Не удалось сохранить ярлык в карантине, ярлык оставлен на диске: E:\\unread.lnk",
                                 ":Не удалось сохранить ярлык в карантине, ярлык оставлен на диске: E:\\full.lnk",
                                 ":Не удалось поместить в карантин, файл оставлен на диске: E:\\run.js"));
    EXPECT_THAT(host.filesList, ElementsAre("E:\\unread.lnk", "E:\\full.lnk", "E:\\run.js", Summary("3")));
    EXPECT_EQ(events.back(), "message 3 файлов найденно и востановленно!!!") << "nothing went to the quarantine";
}

TEST_F(CureTest, AFileNamedByItsShortNameToo) {
    root.drives["E"] = {{"a.lnk", false, ""}, {"b.lnk", false, ""}, {"helper.vbs", false, "HELPER~1.VBS"}};
    store.shortcuts = {{"E:\\a.lnk", VirusLink("helper.vbs", "a")}, {"E:\\b.lnk", VirusLink("HELPER~1.VBS", "b")}};
    store.files = {"e:\\helper.vbs", "e:\\helper~1.vbs"};
    store.aliases = {{"e:\\helper.vbs", "e:\\helper~1.vbs"}};
    state.currentDrive = "E";

    Button1Click(state, root, host, &cure);

    // Moved once; the second name finds nothing left and says nothing.
    EXPECT_THAT(log, ElementsAre(":Помещён в карантин: E:\\helper.vbs"));
}

TEST_F(CureTest, NoDriveLetterFollowsNoLinkButStillKeepsTheShortcuts) {
    // A unit mask of 0 makes the current drive "\": its shortcuts (none can be found) name no drive.
    root.drives["\\"] = {{"a.lnk", false, ""}};
    store.shortcuts = {{"\\:\\a.lnk", VirusLink("x.vbs", "a")}};
    store.files = {"\\:\\x.vbs"};
    state.currentDrive = "\\";

    Button1Click(state, root, host, &cure);

    EXPECT_THAT(events, Contains("begin -"));
    EXPECT_THAT(events, Contains("keep \\:\\a.lnk"));
    EXPECT_THAT(events, Not(Contains(::testing::StartsWith("quarantine"))));
}

}  // namespace
}  // namespace zorvel::drivewatch
