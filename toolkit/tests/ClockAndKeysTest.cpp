// Dates, the clock and ticks, modifier keys, the clipboard and the beep,
// all through settable host services.
#include <gtest/gtest.h>

#include <cstring>

#include "ToolkitTestSupport.h"
#include "dates/Clock.h"
#include "system/SystemServices.h"

using toolkit::HostKey;
using toolkittest::FakeHostServices;
using toolkittest::Text;

namespace {

TEST(Clock, TwelveHourTimeStrings) {
    // The tests never install the fake themselves; having it in scope is enough for the toolkit
    // calls to use it.
    FakeHostServices host;
    // The rows sit around the edges of the 12-hour clock: hours 0 and 12 both print as 12, 13
    // becomes 1, and AM turns to PM at noon. Minutes are padded to two digits, hours are not.
    struct Row {
        int hour, minute;
        const char* text;
    } rows[] = {
        {0, 5, "12:05 AM"}, {12, 0, "12:00 PM"}, {13, 7, "1:07 PM"},  {9, 0, "9:00 AM"},
        {0, 10, "12:10 AM"}, {11, 59, "11:59 AM"}, {23, 59, "11:59 PM"}, {12, 30, "12:30 PM"},
    };
    for (const auto& row : rows) {
        host.SetTime(row.hour, row.minute);
        PStr255 text;
        // A stale length byte, so a call that writes nothing cannot pass by luck.
        text[0] = 99;
        GetTimeString12(text);
        EXPECT_EQ(Text(text), row.text) << row.hour << ":" << row.minute;
    }
}

TEST(Clock, SecondsToDateRec) {
    FakeHostServices host;
    DateRec date{};
    SecondsToDateRec(0, &date);
    EXPECT_EQ(date.year, 1970);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(date.weekday, 4) << "a Thursday";

    SecondsToDateRec(1709210096, &date);  // 2024-02-29 12:34:56 UTC
    EXPECT_EQ(date.year, 2024);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 29);
    EXPECT_EQ(date.hour, 12);
    EXPECT_EQ(date.minute, 34);
    EXPECT_EQ(date.second, 56);
    EXPECT_EQ(date.weekday, 4);

    // Negative seconds must leave the record alone, so it starts with values no conversion would
    // give.
    DateRec untouched{1, 2, 3, 4, 5, 6, 0};
    SecondsToDateRec(-1, &untouched);
    EXPECT_EQ(untouched.year, 1);
    SecondsToDateRec(0, nullptr);
}

TEST(Clock, SecondsToDateRecUsesLocalTimeByDefault) {
    DateRec date{};
    SecondsToDateRec(0, &date);
    // No fake is in scope, so the machine's time zone decides: second 0 is Thursday 1 January 1970
    // in Greenwich and to the east, but still Wednesday 31 December 1969 to the west.
    EXPECT_TRUE((date.year == 1970 && date.weekday == 4) || (date.year == 1969 && date.weekday == 3));
}

TEST(Clock, TimeOfDayAndTicks) {
    FakeHostServices host;
    host.utcMilliseconds = int64_t{1700000000} * 1000 + 789;
    int32_t values[2] = {};
    EXPECT_EQ(GetTimeOfDay(values), 0);
    EXPECT_EQ(values[0], 1700000000);
    // The second value is in microseconds: 789 ms become 789000.
    EXPECT_EQ(values[1], 789000);

    host.utcMilliseconds = int64_t{100} * 1000 + 500;
    // Half a second is 30 of the 60 ticks in a second, so the count is 6030.
    EXPECT_EQ(TickCount(), 100u * 60 + 30);

    // The clock advances 10 ms per reading: 8 ticks need 14 readings.
    host.utcMilliseconds = 0;
    host.millisecondsPerReading = 10;
    uint32_t final = 0;
    const uint32_t passed = DelayTicks(8, &final);
    EXPECT_GE(passed, 8u);
    // A step of 10 ms is shorter than a tick of about 16.7 ms, so no tick is skipped and the wait
    // ends on exactly 8.
    EXPECT_LT(passed, 9u);
    EXPECT_EQ(final, passed);

    // The clock stands still now, so a wait that needed even one tick would never end.
    host.millisecondsPerReading = 0;
    EXPECT_EQ(DelayTicks(0, nullptr), 0u) << "returns at once";
}

TEST(Clock, TicksWrapAround) {
    FakeHostServices host;
    // Three ticks before the 32-bit tick count wraps.
    host.utcMilliseconds = (int64_t{0xFFFFFFFF} / 60) * 1000 + 200;
    const uint32_t start = TickCount();
    // 0xFFFFFFFF / 60 is 71582788 whole seconds, or 0xFFFFFFF0 ticks, and the 200 ms add 12 more.
    EXPECT_EQ(start, 0xFFFFFFFCu);
    host.millisecondsPerReading = 20;
    uint32_t final = 0;
    const uint32_t passed = DelayTicks(8, &final);
    EXPECT_GE(passed, 8u);
    // A step of 20 ms is longer than a tick, so a reading may jump over the eighth and end on 9.
    EXPECT_LE(passed, 9u);
    // Eight or nine ticks on from 0xFFFFFFFC the count stands at 4 or 5.
    EXPECT_LT(final, 8u) << "the count wrapped during the wait";
}

TEST(ModifierKeys, ClassicEventBits) {
    FakeHostServices host;
    EXPECT_EQ(GetModifierKeys(), 0);
    host.keys[HostKey::Control] = true;
    EXPECT_EQ(GetModifierKeys(), 0x1100);
    host.keys[HostKey::F2] = true;
    EXPECT_EQ(GetModifierKeys(), 0x1900) << "Ctrl and F2 together add 0x0800";
    // Key states carry over from check to check; F2 stays down here on purpose, and Shift is
    // released before Caps Lock is tried.
    host.keys[HostKey::Control] = false;
    EXPECT_EQ(GetModifierKeys(), 0) << "F2 alone is not reported";
    host.keys[HostKey::Shift] = true;
    EXPECT_EQ(GetModifierKeys(), 0x0200);
    host.keys[HostKey::Shift] = false;
    host.keys[HostKey::CapsLock] = true;
    EXPECT_EQ(GetModifierKeys(), 0x0400);
}

TEST(ModifierKeys, NoKeyIsHeldOnAHeadlessHost) { EXPECT_EQ(GetModifierKeys(), 0); }

TEST(Clipboard, TextIsCutToTheCapacity) {
    FakeHostServices host;
    char buffer[8];
    // The dots show which bytes the call left alone.
    std::memset(buffer, '.', sizeof buffer);
    int32_t length = 4;
    EXPECT_EQ(GetClipboardText(nullptr, 0, &length, buffer), -100) << "no text on the clipboard";
    // A failed read does not touch the length, so the capacity of 4 still holds for the next call.
    EXPECT_EQ(length, 4);

    host.clipboard = "abcdef";
    EXPECT_EQ(GetClipboardText(nullptr, 0, &length, buffer), 0);
    EXPECT_EQ(length, 6);
    // Four bytes are copied and no terminator follows, although the reported length is the full 6.
    EXPECT_EQ(std::string(buffer, 8), "abcd....");

    length = 255;
    // A null destination asks for the length alone.
    EXPECT_EQ(GetClipboardText(nullptr, 0, &length, nullptr), 0);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(GetClipboardText(nullptr, 0, nullptr, buffer), 0);
    EXPECT_EQ(std::string(buffer, 8), "abcd....") << "without a capacity nothing is written";
}

TEST(Beep, GoesToTheHost) {
    FakeHostServices host;
    // The duration has no effect: 1 and 30 each give a single beep.
    SysBeep(1);
    SysBeep(30);
    EXPECT_EQ(host.beeps, 2);
}

}  // namespace
