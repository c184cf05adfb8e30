// The removal of old runs from a real quarantine folder (on a test drive, so that links can be made
// from the Linux side): what goes, what stays, what a failure part way leaves, and the days counted
// from when the program first saw a run. The passes are made on a fixed day well after this
// program's first: the rule takes no clock but the one it is given.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "core/Utf16.h"
#include "quarantine/Retention_win.h"
#include "tests/support/DriveFolder_win.h"
#include "tests/support/ProgramDriver_win.h"
#include "tests/support/UnixCommand_win.h"

namespace zorvel::quarantine {
namespace {

using namespace zorvel::testing;
using ::testing::ElementsAre;

constexpr LocalDate kToday{2028, 6, 1};

LocalDate DaysAfter(const LocalDate& date, int days) { return DateOfDayNumber(DayNumber(date) + days); }

// The system's tick count on a day of these passes: the PC has run since long before kToday, and
// its clock and its ticks agree.
uint64_t TicksOn(const LocalDate& day) { return static_cast<uint64_t>(DayNumber(day) - DayNumber(kToday) + 1000) * OnceADay::kDayMs; }

// A run's folder name for a day this many days before kToday.
std::string RunName(int daysAgo, const char* suffix) {
    const LocalDate date = DaysAfter(kToday, -daysAgo);
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d 10-20-30 %s", date.year, date.month, date.day, suffix);
    return name;
}

struct RetentionOnDisk : ::testing::Test {
    char drive = TestDrive(0);
    std::string root = std::string(1, drive) + ":";
    std::string quarantine = root + "\\quarantine";

    void SetUp() override {
        EmptyDrive(drive);
        MakeFolder(quarantine);
    }
    void TearDown() override { EmptyDrive(drive); }

    // A run as the quarantine leaves it, with a file a later layout might add.
    std::string Run(const std::string& name) {
        const std::string run = quarantine + "\\" + name;
        MakeFolder(run);
        MakeFile(run + "\\record.txt", 0, "record");
        MakeFile(run + "\\shortcuts.bin", 0, "links");
        MakeFile(run + "\\payload-1.bin", 0, "virus");
        MakeFile(run + "\\payload-2.bin", FILE_ATTRIBUTE_READONLY, "virus");
        MakeFile(run + "\\index.dat", 0, "later");
        return run;
    }
    // first-seen.txt as if the program had seen each run folder there on the day it was made, and
    // made its last pass earlier today.
    void SeenOnTheirDays() {
        FirstSeen seen;
        for (const std::string& name : ListNames(quarantine)) {
            if (const std::optional<LocalDate> date = RunFolderDate(name)) seen[name] = *date;
        }
        WriteFileBytes(Widen(quarantine + "\\first-seen.txt"), FirstSeenText(seen, LastPass{kToday, TicksOn(kToday)}));
    }
    // A pass on that day, the clock and the ticks agreeing; gives how many runs went.
    int PassOn(const LocalDate& day) { return PassOn(quarantine, day); }
    static int PassOn(const std::string& folder, const LocalDate& day) {
        const PurgeDone done = RemoveExpiredRuns(folder, day, TicksOn(day));
        EXPECT_EQ(done.clockLine, "");
        return done.removed;
    }
    std::string Unix(const std::string& path) {
        std::string unix = UnixFolderOfDrive(drive) + path.substr(2);
        for (char& c : unix) {
            if (c == '\\') c = '/';
        }
        return unix;
    }
};

TEST_F(RetentionOnDisk, RunsPastNinetyDaysGoTheOthersStay) {
    Run(RunName(91, "E"));
    Run(RunName(400, "_ (2)"));
    Run(RunName(90, "E"));
    Run(RunName(89, "_"));
    Run(RunName(0, "F"));
    Run(RunName(-3, "F"));                  // a clock set back
    Run(RunName(91, "E") + " backup");      // the user's copy of a run
    MakeFolder(quarantine + "\\2019-01-01 my papers");
    MakeFile(quarantine + "\\" + RunName(200, "H"), 0, "a file, not a run");
    SeenOnTheirDays();
    EXPECT_EQ(PassOn(kToday), 2);
    EXPECT_THAT(ListNames(quarantine),
                ElementsAre("2019-01-01 my papers", RunName(200, "H"), RunName(91, "E") + " backup", RunName(90, "E"), RunName(89, "_"),
                            RunName(0, "F"), RunName(-3, "F"), "first-seen.txt"));
    EXPECT_THAT(ListNames(quarantine + "\\" + RunName(89, "_")),
                ElementsAre("index.dat", "payload-1.bin", "payload-2.bin", "record.txt", "shortcuts.bin"));
    EXPECT_EQ(PassOn(kToday), 0) << "nothing left to remove";
}

// A PC whose clock was years behind named its run years back; the purge first sees it today and
// keeps it 90 days from now. One named ahead of the clock stays until 90 days after its date.
TEST_F(RetentionOnDisk, AWrongClockNeverShortensARunsDays) {
    const std::string yearsBack = "2021-02-03 04-05-06 E";
    const std::string ahead = RunName(-30, "F");
    Run(yearsBack);
    Run(ahead);
    EXPECT_EQ(PassOn(kToday), 0);
    EXPECT_EQ(ReadFirstSeen(ReadFileBytes(Widen(quarantine + "\\first-seen.txt"))),
              (FirstSeen{{yearsBack, kToday}, {ahead, kToday}}));
    EXPECT_EQ(PassOn(DaysAfter(kToday, 90)), 0);
    EXPECT_EQ(PassOn(DaysAfter(kToday, 91)), 1);
    EXPECT_THAT(ListNames(quarantine), ElementsAre(ahead, "first-seen.txt"));
    EXPECT_EQ(PassOn(DaysAfter(kToday, 30 + 90)), 0);
    EXPECT_EQ(PassOn(DaysAfter(kToday, 30 + 91)), 1);
    EXPECT_THAT(ListNames(quarantine), ElementsAre("first-seen.txt"));

    // A file of junk, or one that cannot be read, marks no run early.
    Run(yearsBack);
    WriteFileBytes(Widen(quarantine + "\\first-seen.txt"), "2021-02-03\t" + yearsBack + "\r\n\xFF\xFE junk");
    EXPECT_EQ(PassOn(kToday), 0);
    const HANDLE held = CreateFileW(LongPath(quarantine + "\\first-seen.txt").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const int removedWhileHeld = PassOn(DaysAfter(kToday, 200));
    CloseHandle(held);
    EXPECT_EQ(removedWhileHeld, 0) << "dates that cannot be read wait for the next pass";
    EXPECT_EQ(PassOn(DaysAfter(kToday, 200)), 1);
}

TEST_F(RetentionOnDisk, ARunHoldingAFolderOrALinkStaysWhole) {
    const std::string withFolder = Run(RunName(100, "E"));
    MakeFolder(withFolder + "\\sub");
    MakeFile(withFolder + "\\sub\\mine.txt", 0, "mine");

    // A link to a folder of the user's, inside a run and in place of one.
    MakeFolder(root + "\\papers");
    MakeFile(root + "\\papers\\letter.txt", 0, "mine");
    const std::string withLink = Run(RunName(100, "F"));
    RunUnixCommand("ln -s '" + Unix(root + "\\papers") + "' '" + Unix(withLink + "\\papers") + "'");
    RunUnixCommand("ln -s '" + Unix(root + "\\papers") + "' '" + Unix(quarantine + "\\" + RunName(100, "G")) + "'");

    SeenOnTheirDays();
    EXPECT_EQ(PassOn(kToday), 0);
    EXPECT_THAT(ListNames(withFolder),
                ElementsAre("index.dat", "payload-1.bin", "payload-2.bin", "record.txt", "shortcuts.bin", "sub"));
    EXPECT_TRUE(Exists(withFolder + "\\sub\\mine.txt"));
    EXPECT_EQ(ListNames(withLink).size(), 6u);
    EXPECT_THAT(ListNames(root + "\\papers"), ElementsAre("letter.txt"));
    RunUnixCommand("rm '" + Unix(withLink + "\\papers") + "' '" + Unix(quarantine + "\\" + RunName(100, "G")) + "'");
}

TEST_F(RetentionOnDisk, ARemovalThatFailsPartWayLeavesTheRestAndDoesNotCount) {
    const std::string stuck = Run(RunName(100, "E"));
    Run(RunName(100, "F"));
    // Held open by a program that lets nobody delete it.
    const HANDLE held = CreateFileW(LongPath(stuck + "\\payload-1.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SeenOnTheirDays();
    const int removed = PassOn(kToday);
    CloseHandle(held);

    EXPECT_EQ(removed, 1);
    EXPECT_THAT(ListNames(quarantine), ElementsAre(RunName(100, "E"), "first-seen.txt"));
    EXPECT_TRUE(Exists(stuck + "\\payload-1.bin"));
    EXPECT_EQ(PassOn(kToday), 1) << "the rest goes once the file is free";
}

TEST_F(RetentionOnDisk, NoQuarantineFolderNothingRemoved) {
    EXPECT_EQ(PassOn(root + "\\no quarantine here", kToday), 0);
    EXPECT_FALSE(Exists(root + "\\no quarantine here"));
}

}  // namespace
}  // namespace zorvel::quarantine
