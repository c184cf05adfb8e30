#include "core/TimeText_win.h"

#include <windows.h>

#include "core/Utf16.h"

namespace zorvel {
namespace {

// Each value keeps its default when the locale gives none.
bool ReadLocaleString(LCTYPE type, std::string& value) {
    wchar_t buffer[128];
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, static_cast<int>(std::size(buffer)));
    if (length <= 0) {
        return false;
    }
    value = Narrow(std::wstring_view(buffer, static_cast<size_t>(length - 1)));
    return true;
}

void ReadLocaleFlag(LCTYPE type, bool& flag) {
    std::string value;
    if (ReadLocaleString(type, value) && !value.empty()) {
        flag = value != "0";
    }
}

}  // namespace

TimeFormat ReadUserTimeFormat() {
    TimeFormat format;
    ReadLocaleFlag(LOCALE_ITLZERO, format.hourLeadingZero);
    ReadLocaleString(LOCALE_STIME, format.separator);
    bool twentyFourHour = !format.twelveHour;
    ReadLocaleFlag(LOCALE_ITIME, twentyFourHour);
    format.twelveHour = !twentyFourHour;
    ReadLocaleFlag(LOCALE_ITIMEMARKPOSN, format.designatorFirst);
    ReadLocaleString(LOCALE_S1159, format.amDesignator);
    ReadLocaleString(LOCALE_S2359, format.pmDesignator);
    return format;
}

UserTimeText::UserTimeText() : format_(ReadUserTimeFormat()) {}

void UserTimeText::Reload() { format_ = ReadUserTimeFormat(); }

std::string UserTimeText::Now() const {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FormatTimeText(format_, now.wHour, now.wMinute, now.wSecond);
}

}  // namespace zorvel
