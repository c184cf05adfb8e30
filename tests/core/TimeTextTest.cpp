#include <string>

#include <gtest/gtest.h>

#include "core/TimeText.h"

namespace zorvel {
namespace {

TEST(FormatTimeText, FollowsTheLocalesHourSeparatorAndDesignator) {
    const TimeFormat h24{true, ":", false, false, "AM", "PM"};             // "HH:mm:ss"
    const TimeFormat russian{false, ":", false, false, "", ""};            // "H:mm:ss"
    const TimeFormat finnish{false, ".", false, false, "", ""};            // "H.mm.ss"
    const TimeFormat english{false, ":", true, false, "AM", "PM"};         // "h:mm:ss tt"
    const TimeFormat korean{false, ":", true, true, "오전", "오후"};       // "tt h:mm:ss"
    const TimeFormat taiwan{true, ":", true, true, "上午", "下午"};         // "tt hh:mm:ss"
    const TimeFormat noDesignator{false, ":", true, false, "", ""};
    struct Case {
        const TimeFormat& format;
        int hour, minute, second;
        const char* text;
    };
    const Case cases[] = {
        {h24, 9, 5, 3, "09:05:03"},
        {h24, 0, 0, 0, "00:00:00"},
        {h24, 23, 59, 59, "23:59:59"},
        {russian, 9, 5, 3, "9:05:03"},
        {russian, 0, 30, 0, "0:30:00"},
        {russian, 14, 7, 9, "14:07:09"},
        {finnish, 9, 5, 3, "9.05.03"},
        {english, 0, 5, 3, "12:05:03 AM"},
        {english, 9, 5, 3, "9:05:03 AM"},
        {english, 11, 59, 59, "11:59:59 AM"},
        {english, 12, 0, 0, "12:00:00 PM"},
        {english, 13, 7, 9, "1:07:09 PM"},
        {english, 23, 10, 10, "11:10:10 PM"},
        {korean, 13, 7, 9, "오후 1:07:09"},
        {korean, 0, 0, 1, "오전 12:00:01"},
        {taiwan, 9, 5, 3, "上午 09:05:03"},
        {taiwan, 21, 5, 3, "下午 09:05:03"},
        {noDesignator, 13, 7, 9, "1:07:09"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTimeText(c.format, c.hour, c.minute, c.second), c.text)
            << c.hour << ":" << c.minute << ":" << c.second;
    }
}

}  // namespace
}  // namespace zorvel
