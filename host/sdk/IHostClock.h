// IHostClock: the host's clock and calendar, one service on the session.
//
// Every reading of the time goes through this interface, so that tests can
// run the host on a virtual clock that moves only when the test moves it
// (then local time is UTC plus a fixed offset the test chooses, and
// DelayTicks advances the clock instead of spinning). On the real clock the
// wall time is the system's and local time follows the system's time zone.
//
// Contract:
// - Milliseconds() is monotonic (it never goes back, also when the wall
//   clock is set) and counts from the start of the host session; idle
//   delays are measured on it.
// - Ticks() are sixtieths of a second on the wall clock: seconds since
//   1970 times 60 plus the sixtieths within the current second
//   (milliseconds x 60 / 1000, rounded down); the 32-bit count wraps.
// - ToLocalTime fails (false, `out` untouched) for negative seconds and
//   for values the system cannot convert.
// - The formatting calls take a filled LocalTime and use fixed English
//   texts, whatever the system's locale.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IHostClock : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IHOSTCLOCK;

    // A calendar time: year (e.g. 2026), month 1-12, day 1-31, hour 0-23,
    // minute 0-59, second 0-60, weekday 0 (Sunday) to 6 (Saturday).
    struct LocalTime {
        int32_t year = 0;
        int32_t month = 0;
        int32_t day = 0;
        int32_t hour = 0;
        int32_t minute = 0;
        int32_t second = 0;
        int32_t weekday = 0;
    };

    // The current UTC time: whole seconds since 1 January 1970 and the
    // milliseconds within that second (0-999). Either pointer may be null.
    virtual void GetUTCTime(int64_t* seconds, int32_t* milliseconds) const = 0;
    // Whole seconds since 1 January 1970, UTC.
    virtual int64_t SecondsSince1970() const = 0;
    // Milliseconds since the host session started (monotonic).
    virtual uint64_t Milliseconds() const = 0;
    // Sixtieths of a second, as described above.
    virtual uint32_t Ticks() const = 0;

    // Local calendar time of `secondsSince1970` (UTC).
    virtual bool ToLocalTime(int64_t secondsSince1970, LocalTime* out) const = 0;
    // The current local time.
    virtual bool GetLocalTime(LocalTime* out) const = 0;

    // Waits, without sleeping or yielding, until at least `ticks` ticks have
    // passed since the call began; answers the ticks that passed and stores
    // the tick count at the end in `finalTicks` when it is not null.
    virtual uint32_t DelayTicks(uint32_t ticks, uint32_t* finalTicks) = 0;

    // The long date: "Saturday, March 7, 2026".
    virtual std::string FormatLongDate(const LocalTime& time) const = 0;
    // The 12-hour time: "9:05 AM", "12:00 PM", "12:10 AM".
    virtual std::string FormatTime12(const LocalTime& time) const = 0;
};
