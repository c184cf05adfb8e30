// The recovery on real folders mapped as drive letters, with real DOS attributes.
#include <windows.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drivewatch/Recovery.h"
#include "drive/RootFolder_win.h"
#include "tests/support/DriveFolder_win.h"

namespace zorvel::drivewatch {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using namespace zorvel::testing;

constexpr uint32_t kRO = FILE_ATTRIBUTE_READONLY;
constexpr uint32_t kH = FILE_ATTRIBUTE_HIDDEN;
constexpr uint32_t kS = FILE_ATTRIBUTE_SYSTEM;
constexpr uint32_t kDir = FILE_ATTRIBUTE_DIRECTORY;
// Wine reports every file as archived whatever its attributes, so only these three can be checked.
constexpr uint32_t kRestorable = kRO | kH | kS;

class RecordingHost : public RecoveryHost {
public:
    std::vector<std::string> events;
    std::vector<std::string> filesList;
    std::vector<std::string> messages;

    void AppendFilesList(const std::string& line) override {
        events.push_back("list");
        filesList.push_back(line);
    }
    void HidePrompt() override { events.push_back("hide"); }
    void ShowMessage(const std::string& text) override {
        events.push_back("message");
        messages.push_back(text);
    }
    void BeginFilesListUpdate() override {}
    void EndFilesListUpdate() override {}
};

// Passes every call on to the real root folder and keeps what the shortcut search returned.
class ObservedRoot : public drive::RootFolder {
public:
    drive::Win32RootFolder real;
    std::vector<std::string> shortcutSearch;

    void StartSearch(const std::string& pattern) override {
        inShortcutSearch_ = pattern.ends_with("*.lnk");
        real.StartSearch(pattern);
    }
    bool NextEntry(drive::RootEntry& entry) override {
        const bool found = real.NextEntry(entry);
        if (found && inShortcutSearch_) {
            shortcutSearch.push_back(entry.name);
        }
        return found;
    }
    void EndSearch() override { real.EndSearch(); }
    void StartSearchOver(std::vector<drive::RootEntry> entries) override {
        inShortcutSearch_ = false;
        real.StartSearchOver(std::move(entries));
    }
    bool DeleteEntry(const std::string& path) override { return real.DeleteEntry(path); }
    void ResetAttributes(const std::string& path, uint32_t found) override { real.ResetAttributes(path, found); }
    std::optional<std::string> ReadHead(const std::string& path, size_t maxBytes) override {
        return real.ReadHead(path, maxBytes);
    }

private:
    bool inShortcutSearch_ = false;
};

std::string Summary(int count) {
    return "  *   *   *  \r" + std::to_string(count) + " файлов найденно и востановленно!!!\r  *   *   *  ";
}

std::string Message(int count) { return std::to_string(count) + " файлов найденно и востановленно!!!"; }

TEST(RecoveryOnADrive, DeletesOnlyRootShortcutsAndRestoresEveryOtherRootEntry) {
    const std::string d(1, TestDrive(0));
    const std::string root = d + ":\\";
    EmptyDrive(d[0]);
    MakeFolder(root + "Hidden System Folder", kH | kS);
    MakeFile(root + "Hidden System Folder\\inner.txt", kH | kS, "inner");
    MakeFolder(root + "Hidden System Folder\\deep", kH);
    MakeFile(root + "Hidden System Folder\\deep\\nested.lnk", kH, "a shortcut below the root");
    MakeFile(root + "secret.doc", kH | kS | kRO, "document");
    MakeFile(root + "virus.lnk", 0, "shortcut");
    MakeFile(root + "COPY.LNK", kH, "shortcut");
    MakeFile(root + "Mixed.Lnk", kS, "shortcut");
    MakeFolder(root + "x.lnk", kH);
    MakeFile(root + "notes.lnk2", kH, "the user's notes");
    MakeFolder(root + " ", kH | kS);  // where the shortcut virus puts the user's files
    MakeFile(root + " \\photo.jpg", kH, "photo");
    MakeFile(root + "文件.txt", kH, "chinese");
    MakeFile(root + "CON", kH | kS, "not the console");
    MakeFile(root + "report.", kH, "trailing dot");

    DriveWatchState state;
    state.currentDrive = d;
    ObservedRoot folder;
    RecordingHost host;
    Button1Click(state, folder, host);

    const bool shortNameMatched = std::ranges::count(folder.shortcutSearch, "notes.lnk2") == 1;
    std::cout << "The search for *.lnk " << (shortNameMatched ? "returned" : "did not return")
              << " notes.lnk2 (8.3 short-name match)\n";

    const std::vector<std::string> left = {" ",          "CON",    "Hidden System Folder", "notes.lnk2",
                                           "report.",    "secret.doc", "x.lnk",                "文件.txt"};
    ASSERT_THAT(ListNames(root), ElementsAreArray(left));
    for (const std::string& name : left) {
        EXPECT_EQ(Attributes(root + name) & kRestorable, 0u) << name;
    }
    EXPECT_EQ(Attributes(root + "x.lnk") & kDir, kDir);
    // Below the root nothing changes.
    EXPECT_EQ(Attributes(root + "Hidden System Folder\\inner.txt") & kRestorable, kH | kS);
    EXPECT_EQ(Attributes(root + "Hidden System Folder\\deep") & kRestorable, kH);
    EXPECT_EQ(Attributes(root + "Hidden System Folder\\deep\\nested.lnk") & kRestorable, kH);
    EXPECT_EQ(Attributes(root + " \\photo.jpg") & kRestorable, kH);

    std::vector<std::string> listed(host.filesList.begin(), host.filesList.end() - 1);
    std::ranges::sort(listed);
    std::vector<std::string> expectedPaths;
    for (const std::string& name : left) {
        expectedPaths.push_back(root + name);
    }
    EXPECT_THAT(listed, ElementsAreArray(expectedPaths));
    EXPECT_EQ(host.filesList.back(), Summary(8));
    EXPECT_THAT(host.messages, ElementsAre(Message(8)));
    EXPECT_EQ(state.recoveryCount, 8);
    ASSERT_GE(host.events.size(), 2u);
    EXPECT_EQ(host.events[0], "list");
    EXPECT_EQ(host.events[1], "hide");
}

TEST(RecoveryOnADrive, ReadOnlyShortcutStaysAndIsRestored) {
    const std::string d(1, TestDrive(1));
    const std::string root = d + ":\\";
    EmptyDrive(d[0]);
    MakeFile(root + "locked.lnk", kRO | kH, "a shortcut the delete refuses");

    DriveWatchState state;
    state.currentDrive = d;
    drive::Win32RootFolder folder;
    RecordingHost host;
    Button1Click(state, folder, host);

    EXPECT_THAT(ListNames(root), ElementsAre("locked.lnk"));
    EXPECT_EQ(Attributes(root + "locked.lnk") & kRestorable, 0u);
    EXPECT_THAT(host.filesList, ElementsAre(root + "locked.lnk", Summary(1)));
}

TEST(RecoveryOnADrive, NoDriveOrAnAbsentDriveFindsNothingAndTouchesNothing) {
    const std::string d(1, TestDrive(0));
    EmptyDrive(d[0]);
    MakeFile(d + ":\\bystander.lnk", kH, "must stay");
    for (const std::string& drive : {std::string(), std::string(1, AbsentDrive()), std::string("\\"),
                                     std::string("[")}) {
        SCOPED_TRACE("CurrentDrive \"" + drive + "\"");
        DriveWatchState state;
        state.currentDrive = drive;
        state.recoveryCount = 5;
        drive::Win32RootFolder folder;
        RecordingHost host;

        Button1Click(state, folder, host);

        EXPECT_THAT(host.events, ElementsAre("list", "message"));
        EXPECT_THAT(host.filesList, ElementsAre(Summary(0)));
        EXPECT_THAT(host.messages, ElementsAre(Message(0)));
        EXPECT_EQ(state.recoveryCount, 0);
    }
    EXPECT_EQ(Attributes(d + ":\\bystander.lnk") & kRestorable, kH);
}

TEST(Win32RootFolder, ActsOnlyOnEntriesOfADriveRoot) {
    const std::string d(1, TestDrive(0));
    const std::string root = d + ":\\";
    EmptyDrive(d[0]);
    MakeFolder(root + "sub", kH);
    MakeFile(root + "sub\\inner.lnk", kH, "below the root");
    drive::Win32RootFolder folder;

    folder.DeleteEntry(root + "sub\\inner.lnk");
    folder.ResetAttributes(root + "sub\\inner.lnk", 0);
    folder.ResetAttributes(root + "sub\\..\\sub", 0);
    folder.ResetAttributes(root + "sub/.", 0);
    folder.StartSearch(root + "sub\\*.*");
    drive::RootEntry entry;
    EXPECT_FALSE(folder.NextEntry(entry));
    folder.EndSearch();

    EXPECT_EQ(Attributes(root + "sub") & kRestorable, kH);
    EXPECT_EQ(Attributes(root + "sub\\inner.lnk") & kRestorable, kH);
}

// The root's autorun.inf is read from a drive the virus wrote: no more than asked for, and only a
// file of the root itself.
TEST(Win32RootFolder, ReadsAtMostTheBytesAskedForOfARootFileOnly) {
    const std::string d(1, TestDrive(0));
    const std::string root = d + ":\\";
    EmptyDrive(d[0]);
    MakeFile(root + "autorun.inf", kH | kS | FILE_ATTRIBUTE_READONLY, "[autorun]\r\nopen=x.exe\r\n");
    MakeFolder(root + "sub");
    MakeFile(root + "sub\\inner.inf", 0, "below the root");
    drive::Win32RootFolder folder;

    EXPECT_EQ(folder.ReadHead(root + "autorun.inf", 9), "[autorun]");
    EXPECT_EQ(folder.ReadHead(root + "AUTORUN.INF", 1 << 16), "[autorun]\r\nopen=x.exe\r\n");
    EXPECT_EQ(folder.ReadHead(root + "sub\\inner.inf", 100), std::nullopt);
    EXPECT_EQ(folder.ReadHead(root + "missing.inf", 100), std::nullopt);
    EXPECT_EQ(folder.ReadHead(root + "sub", 100), std::nullopt) << "a folder is no file";
}

TEST(Win32RootFolder, SearchGivesEveryEntryOnceAndNoDots) {
    const std::string d(1, TestDrive(0));
    const std::string root = d + ":\\";
    EmptyDrive(d[0]);
    const std::vector<std::string> names = {" ", "CON", "a.b.c", "noext", "x."};
    for (const std::string& n : names) {
        MakeFile(root + n, kH);
    }
    MakeFolder(root + "dir", kH | kS);  // Wine keeps no read-only attribute on folders
    drive::Win32RootFolder folder;
    std::vector<std::string> found;
    folder.StartSearch(root + "*.*");
    for (drive::RootEntry entry; folder.NextEntry(entry);) {
        // Each entry with its attributes as the search found them.
        if (entry.name == "dir") {
            EXPECT_EQ(entry.attributes & (kRestorable | kDir), kH | kS | kDir);
            continue;
        }
        EXPECT_EQ(entry.attributes & (kRestorable | kDir), kH) << entry.name;
        found.push_back(entry.name);
    }
    drive::RootEntry after;
    EXPECT_FALSE(folder.NextEntry(after)) << "an ended search stays ended";
    folder.EndSearch();
    folder.EndSearch();  // closing twice is harmless
    EXPECT_FALSE(folder.NextEntry(after));

    std::ranges::sort(found);
    EXPECT_THAT(found, ElementsAreArray(names));
}

// Under Wine a search opened before the letter went away goes on giving names; what cannot be
// restored any more must end the pass instead of being counted as restored.
TEST(Win32RootFolder, DeleteOrResetOnAPulledDriveEndsTheSearch) {
    const char letter = TestDrive(0);
    const std::string root = std::string(1, letter) + ":\\";
    for (const bool restorePass : {false, true}) {
        SCOPED_TRACE(restorePass ? "reset" : "delete");
        EmptyDrive(letter);
        for (int i = 0; i < 20; ++i) MakeFile(root + "entry" + std::to_string(i) + ".lnk", kH, "x");
        drive::Win32RootFolder folder;
        folder.StartSearch(root + (restorePass ? "*.*" : "*.lnk"));
        drive::RootEntry entry;
        ASSERT_TRUE(folder.NextEntry(entry));
        const std::string first = entry.name;
        {
            PulledDrive drive(letter);
            drive.Pull();

            if (restorePass) {
                folder.ResetAttributes(root + first, 0);
            } else {
                folder.DeleteEntry(root + first);
            }
            EXPECT_FALSE(folder.NextEntry(entry)) << "the search went on after the drive had gone";
        }
        EXPECT_EQ(ListNames(root).size(), 20u) << "nothing was changed on the drive";
    }
}

}  // namespace
}  // namespace zorvel::drivewatch
