// Which run folders of the quarantine have been kept their days, and when the program looks.

#include <cstdio>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quarantine/Retention.h"

namespace zorvel::quarantine {

void PrintTo(const LocalDate& d, std::ostream* os) { *os << d.year << "-" << d.month << "-" << d.day; }
void PrintTo(const LastPass& p, std::ostream* os) {
    PrintTo(p.date, os);
    *os << " at " << p.tickMs;
}

namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

struct NameCase {
    const char* name;
    std::optional<LocalDate> date;
};

TEST(RunFolderDate, OnlyTheNamesTheQuarantineGivesItsRuns) {
    const std::vector<NameCase> cases = {
        {"2026-12-17 23-21-19 E", LocalDate{2026, 12, 17}},
        {"2026-12-17 23-21-19 _", LocalDate{2026, 12, 17}},  // a run of the PC
        {"2026-01-01 00-00-00 A (2)", LocalDate{2026, 1, 1}},
        {"2026-01-01 00-00-00 _ (100)", LocalDate{2026, 1, 1}},
        {"2024-02-29 12-00-00 Z", LocalDate{2024, 2, 29}},
        {"2000-02-29 12-00-00 Z", LocalDate{2000, 2, 29}},
        {"quarantine", std::nullopt},
        {"", std::nullopt},
        {"2026-12-17 23-21-19", std::nullopt},
        {"2026-12-17 23-21-19 ", std::nullopt},
        {"2026-12-17 23-21-19 e", std::nullopt},
        {"2026-12-17 23-21-19 EF", std::nullopt},
        {"2026-12-17 23-21-19 E ", std::nullopt},
        {"2026-12-17 23-21-19 E (1)", std::nullopt},
        {"2026-12-17 23-21-19 E (02)", std::nullopt},
        {"2026-12-17 23-21-19 E (101)", std::nullopt},
        {"2026-12-17 23-21-19 E (2", std::nullopt},
        {"2026-12-17 23-21-19 E (x)", std::nullopt},
        {"2026-12-17 23-21-19 E copy", std::nullopt},
        {"2026-12-17_23-21-19 E", std::nullopt},
        {"2026-12-17 23:21:19 E", std::nullopt},
        {"2026/12/17 23-21-19 E", std::nullopt},
        {"+026-12-17 23-21-19 E", std::nullopt},
        {"2026-1a-17 23-21-19 E", std::nullopt},
        {"2026-13-01 00-00-00 E", std::nullopt},
        {"2026-00-10 00-00-00 E", std::nullopt},
        {"2026-04-31 00-00-00 E", std::nullopt},
        {"2026-01-00 00-00-00 E", std::nullopt},
        {"2025-02-29 00-00-00 E", std::nullopt},
        {"1900-02-29 00-00-00 E", std::nullopt},
        {"2026-12-17 24-00-00 E", std::nullopt},
        {"2026-12-17 23-60-00 E", std::nullopt},
        {"2026-12-17 23-00-60 E", std::nullopt},
    };
    for (const NameCase& c : cases) EXPECT_EQ(RunFolderDate(c.name), c.date) << '"' << c.name << '"';
}

struct AgeCase {
    const char* run;
    LocalDate today;
    bool expired;
};

TEST(IsExpiredRunFolder, MoreThanNinetyCalendarDays) {
    const std::vector<AgeCase> cases = {
        {"2026-03-18 10-00-00 E", {2026, 6, 17}, true},     // 91 days
        {"2026-03-19 23-59-59 E", {2026, 6, 17}, false},    // exactly 90, whatever the hour
        {"2026-03-20 00-00-00 E (2)", {2026, 6, 17}, false},  // 89
        {"2026-06-17 10-00-00 _", {2026, 6, 17}, false},    // today
        {"2026-09-01 10-00-00 E", {2026, 6, 17}, false},    // after today: the clock was set back
        {"2019-01-01 10-00-00 E", {2026, 6, 17}, true},
        // Across the end of a year, and February in a leap year and in others.
        {"2026-10-16 10-00-00 E", {2027, 1, 15}, true},
        {"2026-10-17 10-00-00 E", {2027, 1, 15}, false},
        {"2024-02-29 10-00-00 E", {2024, 5, 30}, true},
        {"2024-03-01 10-00-00 E", {2024, 5, 30}, false},
        {"2023-02-28 10-00-00 E", {2023, 5, 30}, true},
        {"2023-03-01 10-00-00 E", {2023, 5, 30}, false},
        {"2100-02-28 10-00-00 E", {2100, 5, 30}, true},  // 2100 is no leap year
        {"2100-02-28 10-00-00 E", {2100, 5, 29}, false},
        {"2024-01-30 10-00-00 E", {2024, 4, 30}, true},   // 91 with a 29th of February between
        {"2024-01-31 10-00-00 E", {2024, 4, 30}, false},
        {"2023-01-30 10-00-00 E", {2023, 4, 30}, false},  // 90 without
        {"2023-01-29 10-00-00 E", {2023, 4, 30}, true},
        {"old run", {2026, 6, 17}, false},
        {"2019-01-01 10-00-00 E backup", {2026, 6, 17}, false},
    };
    for (const AgeCase& c : cases) EXPECT_EQ(IsExpiredRunFolder(c.run, c.today), c.expired) << c.run;
}

LocalDate DaysAfter(const LocalDate& date, int days) { return DateOfDayNumber(DayNumber(date) + days); }

// A run made on a PC whose clock was years behind is seen, and kept, from the day the purge first
// sees it; one dated ahead of the clock stays until 90 days after the clock passes its date.
TEST(PlanPurge, AWrongClockNeverShortensARunsDays) {
    const LocalDate now{2027, 3, 10};
    const std::string yearsBack = "2019-05-01 08-00-00 E";
    const std::string ahead = "2031-01-20 08-00-00 _ (2)";
    const std::string fresh = "2027-03-10 09-00-00 F";
    const std::vector<std::string> names = {yearsBack, ahead, fresh, "my papers", "2019-05-01 backup"};

    Purge purge = PlanPurge(names, {}, now);
    EXPECT_THAT(purge.expired, IsEmpty()) << "first seen today, however old their names";
    EXPECT_EQ(purge.firstSeen, (FirstSeen{{yearsBack, now}, {ahead, now}, {fresh, now}}));

    struct Day {
        LocalDate today;
        std::vector<std::string> expired;
    };
    const LocalDate aheadDate{2031, 1, 20};
    const std::vector<Day> days = {
        {DaysAfter(now, 90), {}},
        {DaysAfter(now, 91), {yearsBack, fresh}},
        {DaysAfter(aheadDate, -1), {yearsBack, fresh}},
        {DaysAfter(aheadDate, 90), {yearsBack, fresh}},
        {DaysAfter(aheadDate, 91), {yearsBack, ahead, fresh}},
    };
    for (const Day& day : days) {
        purge = PlanPurge(names, purge.firstSeen, day.today);
        EXPECT_THAT(purge.expired, UnorderedElementsAreArray(day.expired)) << DayNumber(day.today);
        EXPECT_EQ(purge.firstSeen.at(yearsBack), now) << "the first day seen stays";
    }
    // The clock set back past the day they were seen: they are seen that day, and kept 90 days
    // from it, as a run first seen then would be.
    const LocalDate setBack = DaysAfter(now, -60);
    purge = PlanPurge(names, purge.firstSeen, setBack);
    EXPECT_THAT(purge.expired, IsEmpty());
    EXPECT_EQ(purge.firstSeen.at(yearsBack), setBack);
    EXPECT_THAT(PlanPurge(names, purge.firstSeen, DaysAfter(setBack, 90)).expired, IsEmpty());
    EXPECT_THAT(PlanPurge(names, purge.firstSeen, DaysAfter(setBack, 91)).expired, UnorderedElementsAreArray({yearsBack}))
        << "the other is dated by its name ahead of the clock";
}

TEST(PlanPurge, AClockBeforeThisProgramExistedMarksAndRemovesNothing) {
    const LocalDate deadBattery{2001, 1, 1};
    const FirstSeen recorded = {{"2026-12-20 10-00-00 E", {2026, 12, 20}}};
    const Purge purge = PlanPurge({"2000-12-31 23-00-00 E", "2026-12-20 10-00-00 E", "2026-12-21 10-00-00 F"}, recorded,
                                  deadBattery);
    EXPECT_THAT(purge.expired, IsEmpty());
    EXPECT_EQ(purge.firstSeen, recorded) << "only what was seen with a clock that can be true";
    EXPECT_THAT(PlanPurge({"2000-12-31 23-00-00 E"}, {}, kEarliestTrueDate).expired, IsEmpty());
}

TEST(PlanPurge, RunsGoneFromTheFolderLeaveTheFile) {
    const FirstSeen recorded = {{"2027-01-01 10-00-00 E", {2027, 1, 2}}, {"2027-01-01 10-00-00 F", {2027, 1, 2}}};
    EXPECT_EQ(PlanPurge({"2027-01-01 10-00-00 F"}, recorded, {2027, 1, 5}).firstSeen,
              (FirstSeen{{"2027-01-01 10-00-00 F", {2027, 1, 2}}}));
}

// first-seen.txt is a file anyone can edit: what cannot be read names no date, so its run is seen
// anew and kept longer, never shorter.
TEST(ReadFirstSeen, OnlyWholeLinesOfARealDateAndARunsName) {
    const std::string text =
        "Когда программа впервые увидела каждую проверку карантина.\r\n"
        "2026-12-20\t2026-12-17 23-21-19 E\r\n"
        "2027-01-05\t2026-12-17 23-21-19 _ (2)\n"
        "2027-02-01\t2026-12-17 23-21-19 E\r\n"     // twice: the later day
        "2025-12-31\t2026-12-18 10-00-00 E\r\n"     // before the program existed
        "2027-02-30\t2026-12-18 10-00-01 E\r\n"     // no such day
        "2027-1-05\t2026-12-18 10-00-02 E\r\n"
        "2027-01-05 2026-12-18 10-00-03 E\r\n"
        "2027-01-05\t2026-12-18 10-00-04 E \r\n"
        "2027-01-05\tmy papers\r\n"
        "2027-01-05\t\r\n"
        "\r\n"
        "2027-01-05\t2026-12-18 10-00-05 E\r\n"
        "\xFF\xFE\x00junk\r\n"
        "2027-01-06\t2026-12-18 10-00-06 E";         // cut short: could be "… E (2)"
    EXPECT_EQ(ReadFirstSeen(text), (FirstSeen{{"2026-12-17 23-21-19 E", {2027, 2, 1}},
                                              {"2026-12-17 23-21-19 _ (2)", {2027, 1, 5}},
                                              {"2026-12-18 10-00-05 E", {2027, 1, 5}}}));
    EXPECT_THAT(ReadFirstSeen(""), IsEmpty());

    const FirstSeen written = {{"2026-12-17 23-21-19 E", {2026, 12, 20}}, {"2027-01-01 00-00-00 _ (3)", {2027, 3, 4}}};
    EXPECT_EQ(ReadFirstSeen(FirstSeenText(written)), written);
}

// The purge's clock from pass to pass, first-seen.txt's text carried from each pass to the next as
// the file carries it across restarts: a calendar that moved further than the ticks allow counts no
// days, and says so once.
TEST(PlanPass, AClockThatJumpsForwardRemovesNothingAndEachRunKeepsItsAge) {
    constexpr uint64_t kMinute = 60'000;
    constexpr uint64_t kHour = 60 * kMinute;
    constexpr uint64_t kDay = 24 * kHour;
    const LocalDate day0{2027, 1, 10};
    const auto D = [&](int days) { return DaysAfter(day0, days); };
    // Made while the clock was behind: its days count from day0, when it was first seen.
    const std::string run = "2026-06-01 10-00-00 E";
    const LocalDate yearsAhead{2032, 1, 10};
    struct Pass {
        LocalDate today;
        uint64_t tickMs;
        std::vector<std::string> expired;
        bool jumpSaid;
    };
    const struct {
        const char* what;
        LastPass last;
        std::vector<Pass> passes;
    } cases[] = {
        {"forward by years with few ticks",
         {D(0), 10 * kDay},
         {{yearsAhead, 10 * kDay + kHour, {}, true},
          {DaysAfter(yearsAhead, 1), 11 * kDay + kHour, {}, false},
          {DaysAfter(yearsAhead, 91), 102 * kDay, {run}, false}}},
        {"forward by a day with a day of ticks", {D(90), 100 * kDay}, {{D(91), 101 * kDay, {run}, false}}},
        {"three days with a day of ticks: twice the ticks and a day", {D(88), 100 * kDay}, {{D(91), 101 * kDay, {run}, false}}},
        {"four days with a day of ticks", {D(87), 100 * kDay}, {{D(91), 101 * kDay, {}, true}, {D(92), 102 * kDay, {}, false}}},
        {"backward", {D(10), 20 * kDay}, {{D(-30), 20 * kDay + kHour, {}, false}, {D(61), 111 * kDay + kHour, {run}, false}}},
        {"across a restart of the PC, overnight",
         {D(89), 30 * kDay},
         {{D(90), 5 * kMinute, {}, false}, {D(91), 10 * kMinute, {run}, false}}},
        {"across a restart of the PC, into a firmware date ahead",
         {D(89), 30 * kDay},
         {{yearsAhead, 2 * kMinute, {}, true},
          {DaysAfter(yearsAhead, 1), kDay, {}, false},
          {DaysAfter(yearsAhead, 2), 2 * kDay, {run}, false}}},  // 89 days old at the last pass, 91 now
        {"across a restart of the program", {D(89), 30 * kDay}, {{D(91), 32 * kDay, {run}, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = FirstSeenText({{run, day0}}, c.last);
        for (const Pass& pass : c.passes) {
            const PurgePass done = PlanPass({run}, text, pass.today, pass.tickMs);
            EXPECT_EQ(done.expired, pass.expired) << DayNumber(pass.today);
            EXPECT_EQ(!done.clockLine.empty(), pass.jumpSaid) << DayNumber(pass.today);
            EXPECT_EQ(ReadLastPass(done.text), (LastPass{pass.today, pass.tickMs}));
            text = done.text;
        }
    }
    EXPECT_EQ(PlanPass({run}, FirstSeenText({{run, day0}}, LastPass{D(0), kDay}), yearsAhead, kDay).clockLine,
              ":Часы компьютера скачком ушли вперёд, с 2027-01-10 на 2032-01-10: этот скачок не засчитан, из "
              "карантина ничего не удалено");
}

// The clock's line is stored state anyone can edit: whatever cannot be read as one whole line counts
// no days in that pass, and the pass writes a good line for the next one.
TEST(PlanPass, ALastPassThatCannotBeReadRemovesNothingThatPass) {
    const std::string run = "2027-01-10 10-00-00 E";
    const std::string seen = "2027-01-10\t" + run + "\r\n";
    const std::vector<std::string> damaged = {
        seen,  // none: a file written before the line was kept
        "последний проход\t2027-13-01\t1000\r\n" + seen,
        "последний проход\t2025-12-31\t1000\r\n" + seen,  // before this program existed
        "последний проход\t2027-01-10\t-1000\r\n" + seen,
        "последний проход\t2027-01-10\t1e9\r\n" + seen,
        "последний проход\t2027-01-10\t12345678901234567890\r\n" + seen,
        "последний проход\t2027-01-10\t1000\r\nпоследний проход\t2027-01-11\t1000\r\n" + seen,
        "последний проход 2027-01-10 1000\r\n" + seen,
        seen + "последний проход\t2027-01-10\t1000",  // cut short
    };
    const LocalDate later{2027, 8, 1};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadLastPass(text), std::nullopt);
        const PurgePass done = PlanPass({run}, text, later, 5000);
        EXPECT_THAT(done.expired, IsEmpty());
        EXPECT_EQ(done.clockLine, "");
        EXPECT_EQ(ReadFirstSeen(done.text), (FirstSeen{{run, {2027, 1, 10}}}));
        EXPECT_EQ(PlanPass({run}, done.text, DaysAfter(later, 1), 5000 + 24 * 60 * 60 * 1000).expired,
                  std::vector<std::string>{run});
    }
    EXPECT_EQ(ReadLastPass("последний проход\t2027-01-10\t1000\r\n" + seen), (LastPass{{2027, 1, 10}, 1000}));
    // A clock that cannot be true marks no day of its own.
    const std::string good = FirstSeenText({{run, {2027, 1, 10}}}, LastPass{{2027, 1, 10}, 1000});
    EXPECT_EQ(ReadLastPass(PlanPass({run}, good, {2001, 1, 1}, 2000).text), (LastPass{{2027, 1, 10}, 1000}));
}

TEST(ReadFirstSeen, HardLimitsOnAFileFilledByAnyone) {
    std::string text;
    for (int i = 0; i < 12000; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "2027-01-01\t2026-12-17 %02d-%02d-%02d E\r\n", i / 3600, i / 60 % 60, i % 60);
        text += line;
    }
    EXPECT_EQ(ReadFirstSeen(text).size(), kMaxFirstSeenRuns);
    const std::string huge = std::string(kMaxFirstSeenBytes, 'x') + "\n2027-01-01\t2026-12-17 23-21-19 E\r\n";
    EXPECT_THAT(ReadFirstSeen(huge), IsEmpty()) << "nothing past the limit is read";
}

TEST(DayNumber, CountsEveryDayOfTheCalendar) {
    EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(DayNumber({2000, 3, 1}), 11017);
    EXPECT_EQ(DayNumber({1601, 1, 1}), -134774);
    // Day after day from 1601 to 2401, each date one more than the day before it.
    LocalDate date{1601, 1, 1};
    const int64_t first = DayNumber(date);
    for (int64_t n = first; n < DayNumber({2401, 1, 1}); ++n) {
        ASSERT_EQ(DateOfDayNumber(n), date) << n;
        ASSERT_EQ(DayNumber(date), n);
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
        const int inMonth = date.month == 2 && leap ? 29 : kDays[date.month - 1];
        if (++date.day > inMonth) {
            date.day = 1;
            if (++date.month > 12) {
                date.month = 1;
                ++date.year;
            }
        }
    }
}

TEST(ExpiredRunsLine, SaidOnlyWhenRunsWent) {
    EXPECT_EQ(ExpiredRunsLine(0), "");
    EXPECT_EQ(ExpiredRunsLine(3), ":Удалено из карантина старых проверок (старше 90 дней): 3");
}

TEST(OnceADay, AtTheFirstTickThenADayAfterEachTime) {
    constexpr uint64_t kDay = OnceADay::kDayMs;
    const std::vector<std::pair<uint64_t, bool>> ticks = {
        {5000, true},               // the first tick after start-up
        {6000, false},
        {5000 + kDay - 1, false},
        {5000 + kDay, true},
        {5000 + kDay + 1000, false},
        {5000 + 3 * kDay + 7, true},  // the PC slept through a day: once, and a day from then
        {5000 + 4 * kDay, false},
        {5000 + 4 * kDay + 7, true},
    };
    OnceADay chore;
    for (const auto& [tick, due] : ticks) EXPECT_EQ(chore.Due(tick), due) << tick;
}

}  // namespace
}  // namespace zorvel::quarantine
