#include "core/TimeText.h"

namespace zorvel {
namespace {

std::string TwoDigits(int value) {
    return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string FormatTimeText(const TimeFormat& format, int hour, int minute, int second) {
    int shownHour = hour;
    if (format.twelveHour) {
        shownHour = hour % 12 == 0 ? 12 : hour % 12;
    }
    std::string text = format.hourLeadingZero || shownHour >= 10 ? TwoDigits(shownHour) : std::to_string(shownHour);
    text += format.separator + TwoDigits(minute) + format.separator + TwoDigits(second);
    if (!format.twelveHour) {
        return text;
    }
    const std::string& designator = hour < 12 ? format.amDesignator : format.pmDesignator;
    // A locale may leave a designator empty; no blank is set off for nothing.
    if (designator.empty()) {
        return text;
    }
    return format.designatorFirst ? designator + " " + text : text + " " + designator;
}

}  // namespace zorvel
