// The Time text from the user's regional settings, read through the real locale calls.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "core/TimeText_win.h"
#include "core/Utf16.h"

namespace zorvel {
namespace {

std::wstring UserTimeFormatPattern() {
    wchar_t buffer[100] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIMEFORMAT, buffer, 100);
    return buffer;
}

// What the system itself makes of the user's time format.
std::string SystemTimeText(int hour, int minute, int second) {
    SYSTEMTIME time{};
    time.wYear = 2024;
    time.wMonth = 3;
    time.wDay = 1;
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    wchar_t buffer[100] = {};
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &time, nullptr, buffer, 100);
    return Narrow(buffer);
}

// Changes the user's time format for one test; the session's other tests share the prefix.
class UserTimeFormatTest : public ::testing::Test {
protected:
    void SetUp() override { original_ = UserTimeFormatPattern(); }
    void TearDown() override { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, original_.c_str()); }
    static void SetPattern(const wchar_t* pattern) {
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, pattern));
    }

private:
    std::wstring original_;
};

TEST_F(UserTimeFormatTest, MatchesTheSystemsOwnFormattingOfTheUsersTimeFormat) {
    const wchar_t* patterns[] = {L"h:mm:ss tt", L"HH:mm:ss", L"H:mm:ss", L"H.mm.ss", L"tt hh:mm:ss"};
    for (const wchar_t* pattern : patterns) {
        SetPattern(pattern);
        const TimeFormat format = ReadUserTimeFormat();
        for (const int hour : {0, 9, 11, 12, 13, 23}) {
            EXPECT_EQ(FormatTimeText(format, hour, 5, 7), SystemTimeText(hour, 5, 7))
                << Narrow(pattern) << " at hour " << hour;
        }
    }
}

TEST_F(UserTimeFormatTest, KeepsItsFormatUntilReloaded) {
    SetPattern(L"h:mm:ss tt");
    UserTimeText timeText;
    EXPECT_EQ(FormatTimeText(timeText.Format(), 21, 5, 7), "9:05:07 PM");

    SetPattern(L"HH.mm.ss");
    EXPECT_EQ(FormatTimeText(timeText.Format(), 21, 5, 7), "9:05:07 PM");
    timeText.Reload();
    EXPECT_EQ(FormatTimeText(timeText.Format(), 9, 5, 7), "09.05.07");
    EXPECT_EQ(FormatTimeText(timeText.Format(), 21, 5, 7), "21.05.07");
}

TEST_F(UserTimeFormatTest, NowIsTheCurrentLocalTime) {
    SetPattern(L"HH:mm:ss");
    UserTimeText timeText;
    SYSTEMTIME before;
    GetLocalTime(&before);
    const std::string now = timeText.Now();
    SYSTEMTIME after;
    GetLocalTime(&after);
    const std::string first = FormatTimeText(timeText.Format(), before.wHour, before.wMinute, before.wSecond);
    const std::string last = FormatTimeText(timeText.Format(), after.wHour, after.wMinute, after.wSecond);
    EXPECT_TRUE(now == first || now == last) << now << " is neither " << first << " nor " << last;
    EXPECT_EQ(now.size(), 8u);
}

}  // namespace
}  // namespace zorvel
