#pragma once

#include <string>

namespace zorvel {

// The pieces of the user's long time format that the program shows.
struct TimeFormat {
    bool hourLeadingZero = true;     // "09" rather than "9"
    std::string separator = ":";     // between hours, minutes and seconds
    bool twelveHour = false;         // hours 1..12 with a designator, else 0..23
    bool designatorFirst = false;    // "PM 9:05:03" rather than "9:05:03 PM"
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";
};

// Time text: hour, separator, two-digit minutes, separator, two-digit seconds; on a twelve-hour
// clock the morning or afternoon designator before or after, set off by one blank.
// hour is 0..23 as the clock reads it.
std::string FormatTimeText(const TimeFormat& format, int hour, int minute, int second);

}  // namespace zorvel
