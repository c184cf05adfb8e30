#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drivewatch/ReinfectionWatch.h"

namespace zorvel::drivewatch {
namespace {

using ::testing::ElementsAre;

constexpr uint32_t kH = drive::kAttributeHidden;
constexpr uint32_t kHS = drive::kAttributeHidden | drive::kAttributeSystem;
constexpr uint32_t kDir = drive::kAttributeFolder;
constexpr uint32_t kRO = drive::kAttributeReadOnly;

// A root as the cure leaves it: everything visible but the system's own folder.
const std::vector<drive::RootEntry> kRestored = {
    {"setup.exe", 0}, {"Photos", kDir}, {"notes.txt", 0}, {"System Volume Information", kDir | kHS}};

std::vector<drive::RootEntry> With(std::vector<drive::RootEntry> root, const std::vector<drive::RootEntry>& changes) {
    for (const drive::RootEntry& change : changes) {
        bool replaced = false;
        for (drive::RootEntry& entry : root) {
            if (entry.name == change.name) {
                entry = change;
                replaced = true;
            }
        }
        if (!replaced) root.push_back(change);
    }
    return root;
}

struct MaskCase {
    const char* name;
    std::vector<drive::RootEntry> changes;
    bool maskedAgain;
};

std::ostream& operator<<(std::ostream& out, const MaskCase& c) { return out << c.name; }

const MaskCase kMaskCases[] = {
    {"NewShortcutByFullName", {{"setup.exe.lnk", 0}}, true},
    {"NewShortcutByStem", {{"setup.lnk", 0}}, true},
    {"NewShortcutForFolderInOtherCase", {{"PHOTOS.LNK", 0}}, true},
    {"EntryHiddenAgain", {{"notes.txt", kH}}, true},
    {"FolderMadeSystem", {{"Photos", kDir | drive::kAttributeSystem}}, true},
    {"MaskOfAnEntryMadeSinceTheCure", {{"new.docx", kHS}, {"new.docx.lnk", 0}}, true},
    {"NothingChanged", {}, false},
    {"UserSavesANewFile", {{"report.docx", 0}}, false},
    {"UserSavesANewHiddenFile", {{"desktop.ini", kHS}}, false},
    {"UsersOwnShortcutNamedAfterNothing", {{"Backup.lnk", 0}}, false},
    {"FolderNamedLikeAMask", {{"setup.exe.lnk", kDir}}, false},
    {"MadeReadOnlyOnly", {{"notes.txt", kRO}}, false},
    {"SystemsOwnFolderStaysHidden", {{"System Volume Information", kDir | kHS}}, false},
};

class MaskedAgainTable : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskedAgainTable, TellsTheVirusBackFromTheUsersOwnChanges) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(MaskedAgain(kRestored, With(kRestored, c.changes)), c.maskedAgain);
}

INSTANTIATE_TEST_SUITE_P(Watch, MaskedAgainTable, ::testing::ValuesIn(kMaskCases),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

TEST(MaskedAgain, AShortcutTheCureLeftIsNoNewMask) {
    const std::vector<drive::RootEntry> left = With(kRestored, {{"setup.exe.lnk", 0}});  // could not be kept
    EXPECT_FALSE(MaskedAgain(left, left));
}

// The watch takes the root a moment after the recovery, and the PC's virus may have masked the
// stick again in between: the shortcut files found when the recovery ended are what the cure left.
TEST(MaskedAgain, AMaskWrittenBeforeTheWholeLookIsStillNew) {
    struct Case {
        const char* name;
        std::vector<drive::RootEntry> shortcutsThen;  // the "*.lnk" look as the recovery ended
        std::vector<drive::RootEntry> changes;        // to the root by the whole look a moment later
        bool maskedAgain;                      // at the first look after that
    };
    const Case cases[] = {
        {"the virus masked an entry in between", {}, {{"setup.exe.lnk", 0}, {"setup.exe", kHS}}, true},
        {"a shortcut the cure could not delete", {{"setup.exe.lnk", kRO}}, {{"setup.exe.lnk", kRO}}, false},
        {"a short-name match is no shortcut", {{"notes.lnk2", 0}}, {{"notes.lnk2", 0}}, false},
        {"the user's own new shortcut named after nothing", {}, {{"Backup.lnk", 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<drive::RootEntry> whole = With(kRestored, c.changes);
        EXPECT_EQ(MaskedAgain(AsTheCureLeftIt(whole, c.shortcutsThen), whole), c.maskedAgain);
    }
}

// Roots by letter as each look finds them; a letter missing from the map is a drive pulled out.
class Looks {
public:
    std::map<char, std::vector<drive::RootEntry>> roots;
    std::vector<char> looked;
    std::vector<bool> shortcutsOnly;
    RootLook Function() {
        return [this](char letter, bool onlyShortcuts) -> std::optional<std::vector<drive::RootEntry>> {
            looked.push_back(letter);
            shortcutsOnly.push_back(onlyShortcuts);
            const auto found = roots.find(letter);
            if (found == roots.end()) return std::nullopt;
            if (!onlyShortcuts) return found->second;
            std::vector<drive::RootEntry> shortcuts;
            for (const drive::RootEntry& entry : found->second) {
                if (entry.name.ends_with(".lnk")) shortcuts.push_back(entry);
            }
            return shortcuts;
        };
    }
};

TEST(ReinfectionWatch, LooksEveryFewSecondsForTwoMinutesThenStops) {
    Looks looks;
    looks.roots['E'] = kRestored;
    ReinfectionWatch watch;
    watch.Start('E', kRestored, 1000);
    for (uint64_t now = 1000; now <= 1000 + 200'000; now += 1000) {
        EXPECT_EQ(watch.Tick(now, looks.Function()), std::nullopt);
    }
    EXPECT_EQ(looks.looked.size(), ReinfectionWatch::kWatchMs / ReinfectionWatch::kLookEveryMs - 1)
        << "one look every few seconds while the watch lasts, none before the first interval or after";
    EXPECT_FALSE(watch.Watching());
}

TEST(ReinfectionWatch, ReportsADriveMaskedAgainOnceAndStopsWatchingIt) {
    Looks looks;
    looks.roots['E'] = kRestored;
    looks.roots['F'] = kRestored;
    ReinfectionWatch watch;
    watch.Start('E', kRestored, 0);
    watch.Start('F', kRestored, 0);
    EXPECT_EQ(watch.Tick(3000, looks.Function()), std::nullopt);
    looks.roots['F'] = With(kRestored, {{"setup.exe.lnk", 0}, {"setup.exe", kHS}});
    EXPECT_EQ(watch.Tick(6000, looks.Function()), 'F');
    EXPECT_EQ(watch.Tick(9000, looks.Function()), std::nullopt);
    EXPECT_THAT(looks.looked, ElementsAre('E', 'F', 'E', 'F', 'E')) << "F is no longer watched once reported";
    EXPECT_TRUE(watch.FirstReport('F'));
    EXPECT_FALSE(watch.FirstReport('F'));
    EXPECT_TRUE(watch.FirstReport('E'));
}

TEST(ReinfectionWatch, APulledDriveEndsItsWatch) {
    Looks looks;
    ReinfectionWatch watch;
    watch.Start('E', kRestored, 0);
    EXPECT_EQ(watch.Tick(3000, looks.Function()), std::nullopt);
    EXPECT_FALSE(watch.Watching());
}

TEST(ReinfectionWatch, AnotherRecoveryStartsTheWatchAfreshAndStopEndsIt) {
    Looks looks;
    looks.roots['E'] = kRestored;
    ReinfectionWatch watch;
    watch.Start('E', kRestored, 0);
    watch.Start('E', kRestored, 100'000);
    EXPECT_EQ(watch.Tick(150'000, looks.Function()), std::nullopt);
    EXPECT_TRUE(watch.Watching()) << "two minutes from the latest recovery";
    watch.Stop('E');
    EXPECT_FALSE(watch.Watching());
    EXPECT_EQ(watch.Tick(160'000, looks.Function()), std::nullopt);
    EXPECT_EQ(looks.looked.size(), 1u);
}

// Each drive keeps its own mark, through the watch started afresh by its next recovery, until it is
// pulled out.
TEST(ReinfectionWatch, AWormLeftRunningMarksItsOwnDriveUntilItIsPulledOut) {
    ReinfectionWatch watch;
    watch.SetMaskedByLeftWorm('E', true);
    watch.SetMaskedByLeftWorm('F', false);
    watch.Start('E', kRestored, 0);
    EXPECT_TRUE(watch.MaskedByLeftWorm('E'));
    EXPECT_FALSE(watch.MaskedByLeftWorm('F'));
    watch.SetMaskedByLeftWorm('F', true);
    watch.SetMaskedByLeftWorm('E', false);
    EXPECT_FALSE(watch.MaskedByLeftWorm('E'));
    watch.Stop('F');
    EXPECT_FALSE(watch.MaskedByLeftWorm('F'));
}

TEST(ReinfectionWatch, WhatTheUserPutsBackIsNoMask) {
    Looks looks;
    const std::vector<drive::RootEntry> putBack = With(kRestored, {{"setup.exe.lnk", 0}});
    looks.roots['E'] = putBack;
    looks.roots['F'] = putBack;
    ReinfectionWatch watch;
    watch.Start('E', kRestored, 0);
    watch.Rebase('E', putBack);
    watch.Rebase('G', putBack);
    EXPECT_TRUE(watch.Watches('E'));
    EXPECT_FALSE(watch.Watches('G'));
    EXPECT_EQ(watch.Tick(3000, looks.Function()), std::nullopt) << "a shortcut restored from the quarantine";
    looks.roots['E'] = With(putBack, {{"setup.exe", kHS}});
    EXPECT_EQ(watch.Tick(6000, looks.Function()), 'E') << "entries hidden after the restore are still the virus";
    EXPECT_THAT(looks.looked, ElementsAre('E', 'E')) << "a drive not watched is not watched by a rebase";
}

// A large root is read whole only once in so many looks; the looks between ask for its shortcuts,
// which still show a new mask at once.
TEST(ReinfectionWatch, ALargeRootIsReadWholeOnlyNowAndThen) {
    std::vector<drive::RootEntry> large;
    for (int i = 0; i < 5000; ++i) large.push_back({"file" + std::to_string(i) + ".dat", 0});
    Looks looks;
    looks.roots['E'] = large;
    ReinfectionWatch watch;
    watch.Start('E', large, 0);
    for (uint64_t now = 3000; now <= 18'000; now += 3000) EXPECT_EQ(watch.Tick(now, looks.Function()), std::nullopt);
    EXPECT_THAT(looks.shortcutsOnly, ElementsAre(false, true, true, true, true, false));

    looks.roots['E'] = With(large, {{"file7.dat", kHS}});  // hidden again: seen at the next whole look
    for (uint64_t now = 21'000; now <= 30'000; now += 3000) EXPECT_EQ(watch.Tick(now, looks.Function()), std::nullopt);
    EXPECT_EQ(watch.Tick(33'000, looks.Function()), 'E');

    looks.roots['E'] = large;
    watch.Start('E', large, 50'000);
    EXPECT_EQ(watch.Tick(53'000, looks.Function()), std::nullopt);
    looks.roots['E'] = With(large, {{"file9.dat.lnk", 0}});  // a mask: seen by a look of the shortcuts alone
    EXPECT_EQ(watch.Tick(56'000, looks.Function()), 'E');
    EXPECT_TRUE(looks.shortcutsOnly.back());
}

}  // namespace
}  // namespace zorvel::drivewatch
