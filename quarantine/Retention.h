#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvel::quarantine {

// A day of the calendar, as the PC's local clock reads it.
struct LocalDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    auto operator<=>(const LocalDate&) const = default;
};

// Days since 1970-01-01 (negative before it), and back: the calendar's arithmetic, leap years and all.
int64_t DayNumber(const LocalDate& date);
LocalDate DateOfDayNumber(int64_t dayNumber);

// The date of a run folder from its name, "YYYY-MM-DD HH-MM-SS X" with X a drive letter or '_'
// (a run of the PC), and " (N)" after it for a later run of the same second; nullopt for any
// other name, a date that does not exist included.
std::optional<LocalDate> RunFolderDate(std::string_view name);

// Runs are kept this many days, as the system's own antivirus keeps its quarantine.
inline constexpr int kRetentionDays = 90;

// Whether a run of that date has been kept its days: more than kRetentionDays calendar days
// before today. A date after today (a clock set back) is not old.
bool IsExpired(const LocalDate& runDate, const LocalDate& today);

// Whether the folder of this name is a run that has been kept its days; any other name never is.
bool IsExpiredRunFolder(std::string_view name, const LocalDate& today);

// This program was not written before this day: a clock that reads an earlier one is wrong (a PC
// whose clock battery is dead starts at its firmware's date), and the purge then neither removes
// nor marks anything.
inline constexpr LocalDate kEarliestTrueDate{2026, 1, 1};

// The day this program first saw each run of the quarantine, by the run folder's name. A run's name
// holds the clock's date when it was made, which may have been wrong by years; its days are
// counted from the later of the two, so that a wrong clock never shortens them.
using FirstSeen = std::map<std::string, LocalDate, std::less<>>;

// first-seen.txt in the quarantine folder: a line of words, then "YYYY-MM-DD<tab><run name>" a run.
inline constexpr std::string_view kFirstSeenFileName = "first-seen.txt";
// Hard limits: anyone can edit or fill the file. A run missing from it is seen for the first time
// today, so whatever cannot be read only keeps a run longer.
inline constexpr size_t kMaxFirstSeenBytes = 1u << 20;
inline constexpr size_t kMaxFirstSeenRuns = 10000;
FirstSeen ReadFirstSeen(std::string_view text);

// The purge's own clock, kept in first-seen.txt: the local date of its latest pass, and the
// system's tick count then (milliseconds since the PC started, which no change of the clock moves
// and which goes on while the PC sleeps).
struct LastPass {
    LocalDate date;
    uint64_t tickMs = 0;
    bool operator==(const LastPass&) const = default;
};
// Its line in first-seen.txt: "последний проход<tab>YYYY-MM-DD<tab><ticks>", which a reader of the
// dates alone passes over. Nothing unless the text holds one such line, whole, of a date this
// program could have seen: a file anyone can edit or cut short says no more than that.
std::optional<LastPass> ReadLastPass(std::string_view text);
std::string FirstSeenText(const FirstSeen& firstSeen, const std::optional<LastPass>& lastPass = std::nullopt);

// What a pass makes of the time since the last one. The tick count starts again with the PC, so
// after a restart of the PC it says only how long the PC has run since; it never says more time
// passed than did.
struct SinceLastPass {
    enum class Kind {
        Unknown,  // no last pass can be read (none yet, or a damaged line): no time is counted
        Ran,      // the calendar moved no further than the ticks allow: its days count
        Jumped,   // the calendar moved further than twice the ticks plus a day: `days` do not count
    };
    Kind kind = Kind::Unknown;
    int64_t days = 0;  // how far the calendar moved, for Jumped
    bool operator==(const SinceLastPass&) const = default;
};
SinceLastPass JudgeClock(const std::optional<LastPass>& last, const LocalDate& today, uint64_t nowTickMs);

// What one pass of the purge does with the quarantine's runs (their folders' names, other names
// passed over) given the file's dates and today's: the runs kept their days, and the dates the
// file holds from now on, every run listed (one not there before seen today), runs gone left out.
// A day seen that is after today (the clock set back) is today: the run stays 90 days from now.
// A pass whose time is Unknown or Jumped removes nothing; after a jump every day seen moves on by
// the jump, so that each run is as old as at the last pass.
struct Purge {
    std::vector<std::string> expired;
    FirstSeen firstSeen;
};
Purge PlanPurge(const std::vector<std::string>& folderNames, const FirstSeen& recorded, const LocalDate& today,
                const SinceLastPass& since = {SinceLastPass::Kind::Ran});

// A whole pass over first-seen.txt as it is (`text`): the runs to remove, the file's text from now
// on, and the Device log's line (the text after the time) when the clock jumped, else empty.
struct PurgePass {
    std::vector<std::string> expired;
    std::string text;
    std::string clockLine;
};
PurgePass PlanPass(const std::vector<std::string>& folderNames, std::string_view text, const LocalDate& today,
                   uint64_t nowTickMs);

// The Device log line (the text after the time) on the runs removed; empty when none were.
std::string ExpiredRunsLine(int removed);

// When the expired runs are removed while the program runs: at its first clock tick, then once a
// day. Measured on the tick count since start-up, which a change of the clock does not move.
class OnceADay {
public:
    static constexpr uint64_t kDayMs = 24ull * 60 * 60 * 1000;
    // Whether it is due at this tick; when it is, the next time is a day from now.
    bool Due(uint64_t nowMs);

private:
    std::optional<uint64_t> nextMs_;
};

}  // namespace zorvel::quarantine
