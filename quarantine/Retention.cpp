#include "quarantine/Retention.h"

#include <algorithm>
#include <cstdio>

#include "core/Texts.h"
#include "quarantine/OwnFileWords.h"

namespace zorvel::quarantine {
namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// `count` decimal digits at `at`; nullopt unless every one is a digit.
std::optional<int> Digits(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// " (N)" as the quarantine names a second run of the same second: N from 2 to 100, no leading zero.
bool IsSameSecondSuffix(std::string_view suffix) {
    if (suffix.size() < 4 || !suffix.starts_with(" (") || !suffix.ends_with(')')) return false;
    const std::string_view number = suffix.substr(2, suffix.size() - 3);
    if (number.size() > 3 || number[0] == '0') return false;
    const std::optional<int> n = Digits(number, 0, number.size());
    return n && *n >= 2 && *n <= 100;
}

// "YYYY-MM-DD", a date that exists.
std::optional<LocalDate> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::optional<int> year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    if (!year || !month || !day) return std::nullopt;
    if (*year < 1601 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
    return LocalDate{*year, *month, *day};
}

constexpr uint64_t kDayMs = 24ull * 60 * 60 * 1000;

// The lines of a text, each without its line break; a last line cut short is left out.
template <typename Each>
void ForEachWholeLine(std::string_view text, Each each) {
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!each(line)) return;
    }
}

std::string DateText(const LocalDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

LocalDate DaysLater(const LocalDate& date, int64_t days) { return DateOfDayNumber(DayNumber(date) + days); }

}  // namespace

// Howard Hinnant's days_from_civil: the year is counted from March, so that a leap day falls
// at the end of it.
int64_t DayNumber(const LocalDate& date) {
    const int64_t year = date.month <= 2 ? date.year - 1 : date.year;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

LocalDate DateOfDayNumber(int64_t dayNumber) {
    const int64_t z = dayNumber + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

std::optional<LocalDate> RunFolderDate(std::string_view name) {
    // "2026-12-17 23-21-19 E": every separator in its place, then the suffix if any.
    constexpr std::string_view kShape = "0000-00-00 00-00-00 X";
    if (name.size() < kShape.size()) return std::nullopt;
    for (size_t i : {4u, 7u, 13u, 16u}) {
        if (name[i] != '-') return std::nullopt;
    }
    if (name[10] != ' ' || name[19] != ' ') return std::nullopt;
    const char letter = name[20];
    if (!((letter >= 'A' && letter <= 'Z') || letter == '_')) return std::nullopt;
    const std::string_view suffix = name.substr(kShape.size());
    if (!suffix.empty() && !IsSameSecondSuffix(suffix)) return std::nullopt;

    const std::optional<int> year = Digits(name, 0, 4), month = Digits(name, 5, 2), day = Digits(name, 8, 2);
    const std::optional<int> hour = Digits(name, 11, 2), minute = Digits(name, 14, 2), second = Digits(name, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*year < 1601 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return LocalDate{*year, *month, *day};
}

bool IsExpired(const LocalDate& runDate, const LocalDate& today) {
    return DayNumber(today) - DayNumber(runDate) > kRetentionDays;
}

bool IsExpiredRunFolder(std::string_view name, const LocalDate& today) {
    const std::optional<LocalDate> date = RunFolderDate(name);
    return date && IsExpired(*date, today);
}

FirstSeen ReadFirstSeen(std::string_view text) {
    FirstSeen firstSeen;
    text = text.substr(0, std::min(text.size(), kMaxFirstSeenBytes));
    // Only whole lines: a line cut short could name another run ("… E" of "… E (2)").
    ForEachWholeLine(text, [&](std::string_view line) {
        if (line.size() < 12 || line[10] != '\t') return true;
        const std::optional<LocalDate> seen = ParseDate(line.substr(0, 10));
        const std::string_view name = line.substr(11);
        // The program never marks a day its clock could not have read truly.
        if (!seen || *seen < kEarliestTrueDate || !RunFolderDate(name)) return true;
        const auto [at, added] = firstSeen.try_emplace(std::string(name), *seen);
        if (!added) {
            at->second = std::max(at->second, *seen);  // the later of two keeps the run longer
        } else if (firstSeen.size() >= kMaxFirstSeenRuns) {
            return false;
        }
        return true;
    });
    return firstSeen;
}

std::optional<LastPass> ReadLastPass(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kMaxFirstSeenBytes));
    std::optional<LastPass> found;
    bool damaged = false;
    ForEachWholeLine(text, [&](std::string_view line) {
        if (!line.starts_with(kLastPassField)) return true;
        line.remove_prefix(kLastPassField.size());
        // "<tab>YYYY-MM-DD<tab>" and the ticks; 19 digits always fit in 64 bits, and no tick count
        // since a start is ever near that.
        const std::string_view ticks = line.size() > 12 ? line.substr(12) : std::string_view();
        const bool shaped = !found && line.size() > 12 && line[0] == '\t' && line[11] == '\t' && ticks.size() <= 19 &&
                            std::all_of(ticks.begin(), ticks.end(), [](char c) { return c >= '0' && c <= '9'; });
        const std::optional<LocalDate> date = shaped ? ParseDate(line.substr(1, 10)) : std::nullopt;
        if (!date || *date < kEarliestTrueDate) {
            damaged = true;
            return false;
        }
        LastPass pass{*date, 0};
        for (const char c : ticks) pass.tickMs = pass.tickMs * 10 + static_cast<uint64_t>(c - '0');
        found = pass;
        return true;
    });
    if (damaged) return std::nullopt;
    return found;
}

// The clock's line first: a file that outgrew what is read of it still has it.
std::string FirstSeenText(const FirstSeen& firstSeen, const std::optional<LastPass>& lastPass) {
    std::string text(kFirstSeenWords);
    if (lastPass)
        text += std::string(kLastPassField) + "\t" + DateText(lastPass->date) + "\t" + std::to_string(lastPass->tickMs) + "\r\n";
    for (const auto& [name, seen] : firstSeen) text += DateText(seen) + "\t" + name + "\r\n";
    return text;
}

// A calendar day can turn a second after the last pass: a day more than the ticks say is allowed,
// and twice the ticks for a clock that runs fast or was set right meanwhile.
SinceLastPass JudgeClock(const std::optional<LastPass>& last, const LocalDate& today, uint64_t nowTickMs) {
    if (!last) return {SinceLastPass::Kind::Unknown};
    // Fewer ticks than then: the PC started again since, and has run only this long.
    const uint64_t elapsedMs = nowTickMs >= last->tickMs ? nowTickMs - last->tickMs : nowTickMs;
    const int64_t days = DayNumber(today) - DayNumber(last->date);
    if (days > 1 && static_cast<uint64_t>(days - 1) * kDayMs > 2 * elapsedMs) return {SinceLastPass::Kind::Jumped, days};
    return {SinceLastPass::Kind::Ran};
}

Purge PlanPurge(const std::vector<std::string>& folderNames, const FirstSeen& recorded, const LocalDate& today,
                const SinceLastPass& since) {
    Purge purge;
    const bool clockCanBeTrue = today >= kEarliestTrueDate;
    const bool daysCount = clockCanBeTrue && since.kind == SinceLastPass::Kind::Ran;
    for (const std::string& name : folderNames) {
        const std::optional<LocalDate> runDate = RunFolderDate(name);
        if (!runDate || purge.firstSeen.size() >= kMaxFirstSeenRuns) continue;
        std::optional<LocalDate> seen;
        if (const auto at = recorded.find(name); at != recorded.end())
            seen = at->second;
        else if (clockCanBeTrue)
            seen = today;
        if (!seen) continue;
        if (clockCanBeTrue) {
            if (since.kind == SinceLastPass::Kind::Jumped && recorded.contains(name)) seen = DaysLater(*seen, since.days);
            seen = std::min(*seen, today);
        }
        purge.firstSeen.emplace(name, *seen);
        if (daysCount && IsExpired(std::max(*runDate, *seen), today)) purge.expired.push_back(name);
    }
    return purge;
}

PurgePass PlanPass(const std::vector<std::string>& folderNames, std::string_view text, const LocalDate& today,
                   uint64_t nowTickMs) {
    const std::optional<LastPass> last = ReadLastPass(text);
    const SinceLastPass since = JudgeClock(last, today, nowTickMs);
    Purge purge = PlanPurge(folderNames, ReadFirstSeen(text), today, since);
    PurgePass pass;
    pass.expired = std::move(purge.expired);
    // A clock that cannot be true marks no day, its own pass's included.
    const std::optional<LastPass> now =
        today >= kEarliestTrueDate ? std::optional<LastPass>(LastPass{today, nowTickMs}) : last;
    pass.text = FirstSeenText(purge.firstSeen, now);
    if (since.kind == SinceLastPass::Kind::Jumped && today >= kEarliestTrueDate)
        pass.clockLine = Text(TextId::ClockJumped, {DateText(last->date), DateText(today)});
    return pass;
}

std::string ExpiredRunsLine(int removed) {
    if (removed <= 0) return {};
    return Text(TextId::ExpiredRunsLine, {std::to_string(kRetentionDays), std::to_string(removed)});
}

bool OnceADay::Due(uint64_t nowMs) {
    if (nextMs_ && nowMs < *nextMs_) return false;
    nextMs_ = nowMs + kDayMs;
    return true;
}

}  // namespace zorvel::quarantine
