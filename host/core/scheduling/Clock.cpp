/*
 * Answers every time query from one of two sources, chosen by virtual_: the system clocks, or
 * counters that move only when told to. Wall time and monotonic time are kept apart, so setting
 * the virtual wall time does not disturb waits, which use the monotonic one. Ticks are sixtieths
 * of a second derived from wall time, and DelayTicks measures by them.
 */
#include "Clock.h"

#include <time.h>

#include <chrono>
#include <limits>
#include <thread>

namespace host {
namespace {

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// struct tm counts years from 1900 and months from 0; the result has the full year and months 1 to
// 12. The weekday keeps 0 for Sunday, matching kWeekdays.
IHostClock::LocalTime FromTm(const struct tm& tm) {
    IHostClock::LocalTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.weekday = tm.tm_wday;
    return t;
}

}  // namespace

// The steady clock has an arbitrary origin, so its start value is kept and subtracted.
Clock::Clock() : realStartNs_(SteadyNanoseconds()) {}

void Clock::MakeVirtual(int64_t utcMilliseconds) {
    virtual_ = true;
    virtualMonoMs_ = 0;
    virtualUtcMs_ = utcMilliseconds;
}

int64_t Clock::UtcMilliseconds() const {
    if (virtual_) return virtualUtcMs_;
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

uint64_t Clock::MonotonicMilliseconds() const {
    if (virtual_) return virtualMonoMs_;
    return static_cast<uint64_t>((SteadyNanoseconds() - realStartNs_) / 1000000);
}

uint32_t Clock::Ticks() const {
    const int64_t ms = UtcMilliseconds();
    int64_t seconds = ms / 1000;
    int64_t within = ms % 1000;
    if (within < 0) {  // floor for times before 1970
        // At -1 ms the division gives 0 s and -1 ms, corrected to -1 s and 999 ms; that is -60 +
        // 59 = -1 tick, one before the tick at 0.
        within += 1000;
        --seconds;
    }
    // Wraps silently, as a 32-bit count does.
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds) * 60u + static_cast<uint64_t>(within * 60 / 1000));
}

void Clock::Advance(uint64_t milliseconds) {
    if (!virtual_) return;
    virtualMonoMs_ += milliseconds;
    // Both times move by the same amount, so wall time and waits stay in step.
    virtualUtcMs_ += static_cast<int64_t>(milliseconds);
}

void Clock::SetUtcMilliseconds(int64_t utcMilliseconds) {
    if (virtual_) virtualUtcMs_ = utcMilliseconds;
}

void Clock::SetLocalOffsetSeconds(int32_t seconds) {
    if (virtual_) virtualOffsetSeconds_ = seconds;
}

void Clock::WaitUntil(uint64_t monotonicMs) {
    const uint64_t now = MonotonicMilliseconds();
    if (monotonicMs <= now) return;
    if (virtual_) {
        Advance(monotonicMs - now);
        return;
    }
    // The clock is read again after the long sleep, and single milliseconds are added until the
    // target is really reached.
    std::this_thread::sleep_for(std::chrono::milliseconds(monotonicMs - now));
    while (MonotonicMilliseconds() < monotonicMs) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool Clock::ToLocalTime(int64_t secondsSince1970, IHostClock::LocalTime* out) const {
    // Times before 1970 are refused; on every failure *out keeps its old content.
    if (!out || secondsSince1970 < 0) return false;
    struct tm tm {};
    if (virtual_) {
        // The offset is added first and the sum split as UTC, which keeps the system's time zone
        // out of virtual time.
        const time_t t = static_cast<time_t>(secondsSince1970 + virtualOffsetSeconds_);
        if (!gmtime_r(&t, &tm)) return false;
    } else {
        const time_t t = static_cast<time_t>(secondsSince1970);
        if (!localtime_r(&t, &tm)) return false;
    }
    // Adding 1900 in FromTm would overflow beyond this year.
    if (tm.tm_year > std::numeric_limits<int32_t>::max() - 1900) return false;
    *out = FromTm(tm);
    return true;
}

// For 60 ticks from 0 ms, the virtual clock jumps 59 * 1000 / 60 = 983 ms, then takes 17 single
// steps to 1000 ms, where the count reaches 60. A delay of 0 returns at once.
uint32_t Clock::DelayTicks(uint32_t ticks, uint32_t* finalTicks) {
    const uint32_t start = Ticks();
    // The virtual clock moves only when something moves it: jump to just
    // short of the end, then step a millisecond per reading, as the real
    // clock moves while it is polled.
    if (virtual_ && ticks > 1) Advance(uint64_t(ticks - 1) * 1000 / 60);
    uint32_t now = Ticks();
    // The unsigned difference stays right when the tick count wraps during the delay.
    while (static_cast<uint32_t>(now - start) < ticks) {
        if (virtual_) Advance(1);
        now = Ticks();
    }
    if (finalTicks) *finalTicks = now;
    return now - start;
}

std::string FormatLongDate(const IHostClock::LocalTime& time) {
    std::string text;
    // A weekday or month out of range is left out of the text rather than used as an index.
    if (time.weekday >= 0 && time.weekday < 7) text = std::string(kWeekdays[time.weekday]) + ", ";
    if (time.month >= 1 && time.month <= 12) text += std::string(kMonths[time.month - 1]) + " ";
    text += std::to_string(time.day) + ", " + std::to_string(time.year);
    return text;
}

std::string FormatTime12(const IHostClock::LocalTime& time) {
    // Brings any hour into 0 to 23, negative ones included: -1 becomes 23 and shows as 11 PM.
    const int32_t hour = ((time.hour % 24) + 24) % 24;
    // Hours 0 and 12 both show as 12; 13 shows as 1.
    const int32_t shown = hour % 12 == 0 ? 12 : hour % 12;
    const int32_t minute = ((time.minute % 60) + 60) % 60;
    std::string text = std::to_string(shown) + ":";
    if (minute < 10) text += '0';
    text += std::to_string(minute);
    text += hour < 12 ? " AM" : " PM";
    return text;
}

}  // namespace host
