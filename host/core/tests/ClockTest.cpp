// The host clock through the session's IHostClock: the virtual clock's
// readings, local time, ticks, DelayTicks and the fixed English formats.
#include <gtest/gtest.h>

#include "IHostClock.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;
using LocalTime = IHostClock::LocalTime;

namespace {

constexpr int64_t k7March2026 = 1772841600;  // Saturday 00:00:00 UTC

// Takes milliseconds, while the date constant above is in seconds, so callers multiply by 1000
// first.
host::HostOptions VirtualHost(int64_t utcMs) {
    host::HostOptions options = Only(TestPlugInFolder("services"), {});
    options.virtualClockUtcMs = utcMs;
    return options;
}

// The clock is looked up through the current session, so each test builds its TestHost before
// calling this.
InterfacePtr<IHostClock> SessionClock() {
    return InterfacePtr<IHostClock>(GetExecutionContextSession(), IID_IHOSTCLOCK);
}

LocalTime At(int32_t hour, int32_t minute) {
    LocalTime t;
    t.hour = hour;
    t.minute = minute;
    return t;
}

TEST(HostClock, VirtualReadingsMoveOnlyWhenTheTestMovesThem) {
    // The 999 ms make 999 * 60 / 1000 = 59 whole sixtieths, the fraction dropped. Starting there
    // also lets a step of one millisecond prove the carry into the next second.
    TestHost host(VirtualHost(k7March2026 * 1000 + 999));
    auto clock = SessionClock();
    ASSERT_TRUE(clock);
    int64_t seconds = 0;
    int32_t ms = 0;
    clock->GetUTCTime(&seconds, &ms);
    EXPECT_EQ(seconds, k7March2026);
    EXPECT_EQ(ms, 999);
    EXPECT_EQ(clock->SecondsSince1970(), k7March2026);
    // This count starts at 0 with the host and is unrelated to the date the clock was given.
    EXPECT_EQ(clock->Milliseconds(), 0u);
    // Seconds x 60 plus the sixtieths within the second, wrapped to 32 bits.
    EXPECT_EQ(clock->Ticks(), static_cast<uint32_t>(uint64_t(k7March2026) * 60 + 59));

    host->Clock().Advance(1);
    clock->GetUTCTime(&seconds, &ms);
    EXPECT_EQ(seconds, k7March2026 + 1);
    EXPECT_EQ(ms, 0);
    EXPECT_EQ(clock->Milliseconds(), 1u);

    // Setting the wall clock back leaves the monotonic count alone.
    host->Clock().SetUtcMilliseconds(0);
    EXPECT_EQ(clock->SecondsSince1970(), 0);
    // Ticks are derived from the wall clock, so they fall back to 0 with it and can't be used to
    // measure time across a clock change.
    EXPECT_EQ(clock->Ticks(), 0u);
    EXPECT_EQ(clock->Milliseconds(), 1u);
}

TEST(HostClock, LocalTimeOfTheVirtualClockUsesItsFixedOffset) {
    TestHost host(VirtualHost(k7March2026 * 1000 + 5 * 60 * 1000));  // 00:05 UTC
    auto clock = SessionClock();
    LocalTime t;
    ASSERT_TRUE(clock->GetLocalTime(&t));
    EXPECT_EQ(clock->FormatLongDate(t), "Saturday, March 7, 2026");
    EXPECT_EQ(clock->FormatTime12(t), "12:05 AM");

    // No offset has been set yet, so local time equals UTC and second 0 is a valid moment, not an
    // error.
    ASSERT_TRUE(clock->ToLocalTime(0, &t));
    EXPECT_EQ(t.year, 1970);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    // Weekdays count from Sunday as 0, which makes Thursday 4.
    EXPECT_EQ(t.weekday, 4);  // Thursday

    // The offset is added to UTC: 05:00 UTC becomes midnight, and second 0 becomes 19:00 on the
    // day before, which crosses the day, month and year at once.
    host->Clock().SetLocalOffsetSeconds(-5 * 3600);  // west of Greenwich
    ASSERT_TRUE(clock->ToLocalTime(5 * 3600, &t));
    EXPECT_EQ(t.hour, 0);
    ASSERT_TRUE(clock->ToLocalTime(0, &t));
    EXPECT_EQ(t.year, 1969);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.weekday, 3);  // Wednesday
    ASSERT_TRUE(clock->ToLocalTime(k7March2026, &t));
    EXPECT_EQ(clock->FormatLongDate(t), "Friday, March 6, 2026");
    EXPECT_EQ(clock->FormatTime12(t), "7:00 PM");

    // The year 42 is a marker: a refused time must leave the caller's structure as it was.
    LocalTime untouched;
    untouched.year = 42;
    EXPECT_FALSE(clock->ToLocalTime(-1, &untouched));
    EXPECT_EQ(untouched.year, 42);
    EXPECT_FALSE(clock->ToLocalTime(0, nullptr));
}

TEST(HostClock, TwelveHourTimesAndLongDates) {
    TestHost host(VirtualHost(0));
    auto clock = SessionClock();
    // Hours 0 and 12 both print as 12 and differ only in AM or PM. Minutes are padded to two
    // digits and hours are not, so 13:07 reads 1:07 PM.
    struct Case {
        int32_t hour, minute;
        const char* text;
    } cases[] = {{0, 5, "12:05 AM"},  {0, 10, "12:10 AM"},  {9, 0, "9:00 AM"},  {11, 59, "11:59 AM"},
                 {12, 0, "12:00 PM"}, {12, 30, "12:30 PM"}, {13, 7, "1:07 PM"}, {23, 59, "11:59 PM"}};
    for (const Case& c : cases) EXPECT_EQ(clock->FormatTime12(At(c.hour, c.minute)), c.text) << c.hour << ":" << c.minute;

    LocalTime t;
    // A century year is a leap year only when 400 divides it, so 2000 has this day.
    ASSERT_TRUE(clock->ToLocalTime(951782400, &t));  // 29 February 2000
    EXPECT_EQ(clock->FormatLongDate(t), "Tuesday, February 29, 2000");
    ASSERT_TRUE(clock->ToLocalTime(1735689599, &t));  // 31 December 2024 23:59:59
    EXPECT_EQ(clock->FormatLongDate(t), "Tuesday, December 31, 2024");
    EXPECT_EQ(clock->FormatTime12(t), "11:59 PM");
}

TEST(HostClock, DelayTicksWaitsOnTheVirtualClockWithoutHanging) {
    TestHost host(VirtualHost(k7March2026 * 1000));
    auto clock = SessionClock();
    uint32_t end = 0;
    // A wait of zero ticks returns at once and leaves the virtual clock where it was, yet still
    // reports the end tick.
    EXPECT_EQ(clock->DelayTicks(0, &end), 0u);
    EXPECT_EQ(end, clock->Ticks());
    EXPECT_EQ(clock->Milliseconds(), 0u);

    const uint32_t start = clock->Ticks();
    // The wait itself moves the virtual clock: 30 ticks of 1/60 second are 500 ms. If it did not,
    // the loop would wait for a time that never comes.
    EXPECT_EQ(clock->DelayTicks(30, &end), 30u);  // half a second
    EXPECT_EQ(end, start + 30);
    EXPECT_EQ(clock->Milliseconds(), 500u);
    EXPECT_EQ(clock->DelayTicks(1, nullptr), 1u);
}

TEST(HostClock, TheRealClockRuns) {
    TestHost host(Only(TestPlugInFolder("services"), {}));
    auto clock = SessionClock();
    EXPECT_FALSE(host->Clock().IsVirtual());
    // The bound is 6 March 2025, so this fails on a machine whose clock is set earlier than that.
    EXPECT_GT(clock->SecondsSince1970(), k7March2026 - 366 * 24 * 3600);  // a plausible date
    const uint64_t before = clock->Milliseconds();
    // Two tick changes are at least one whole tick (16 ms) apart.
    EXPECT_GE(clock->DelayTicks(2, nullptr), 2u);
    EXPECT_GE(clock->Milliseconds(), before + 16);
    LocalTime t;
    ASSERT_TRUE(clock->GetLocalTime(&t));
    EXPECT_GE(t.year, 2024);
}

}  // namespace
