#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
