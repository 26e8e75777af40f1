// The host's clock: real, or virtual for tests.
//
// The real clock reads the system's wall clock and a steady clock; local
// time follows the system's time zone. The virtual clock starts at a UTC
// time the test gives and moves only when the test advances it (or when
// something waits on it: DelayTicks and the idle scheduler jump ahead
// instead of sleeping); its local time is UTC plus a fixed offset (0 unless
// set), so tests give the same answers in every time zone.
#pragma once

#include <cstdint>
#include <string>

#include "HostExport.h"
#include "IHostClock.h"

namespace host {

class HOST_API Clock {
public:
    Clock();

    // Switches to a virtual clock whose wall time is `utcMilliseconds`
    // (since 1970) and whose monotonic time starts at 0, so that tests see
    // the same numbers on every run. Call it before anything reads the
    // clock.
    void MakeVirtual(int64_t utcMilliseconds);
    bool IsVirtual() const { return virtual_; }

    // Wall time, milliseconds since 1970 UTC.
    int64_t UtcMilliseconds() const;
    // Monotonic milliseconds since the clock was made.
    uint64_t MonotonicMilliseconds() const;
    uint32_t Ticks() const;

    // Virtual clock only (the real clock ignores them): moves both wall and
    // monotonic time forward; sets the wall time (the monotonic time stays);
    // sets the offset of local time from UTC, in seconds.
    void Advance(uint64_t milliseconds);
    void SetUtcMilliseconds(int64_t utcMilliseconds);
    void SetLocalOffsetSeconds(int32_t seconds);

    // Blocks until the monotonic time reaches `monotonicMs` (the virtual
    // clock jumps there); returns at once when it has already passed.
    void WaitUntil(uint64_t monotonicMs);

    bool ToLocalTime(int64_t secondsSince1970, IHostClock::LocalTime* out) const;
    uint32_t DelayTicks(uint32_t ticks, uint32_t* finalTicks);

private:
    bool virtual_ = false;
    int64_t virtualUtcMs_ = 0;
    uint64_t virtualMonoMs_ = 0;
    int32_t virtualOffsetSeconds_ = 0;
    int64_t realStartNs_ = 0;
};

// Fixed English formats: "Saturday, March 7, 2026" and "9:05 AM".
HOST_API std::string FormatLongDate(const IHostClock::LocalTime& time);
HOST_API std::string FormatTime12(const IHostClock::LocalTime& time);

}  // namespace host
