// The session's clock service over the running host's clock.
#include "CPMUnknown.h"
#include "Clock.h"
#include "HostSession.h"
#include "IHostClock.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

// Holds no time of its own: each call goes to the clock that Time() finds at that moment, so a
// held reference follows a change of session.
class HostClockService : public CPMUnknown<IHostClock> {
public:
    using CPMUnknown::CPMUnknown;

    void GetUTCTime(int64_t* seconds, int32_t* milliseconds) const override {
        const int64_t ms = Time().UtcMilliseconds();
        int64_t s = ms / 1000;
        int64_t within = ms % 1000;
        // Rounds down so that the milliseconds stay within 0 to 999: -1 ms gives -1 s and 999 ms.
        if (within < 0) {
            within += 1000;
            --s;
        }
        // Either output may be null when the caller wants only the other.
        if (seconds) *seconds = s;
        if (milliseconds) *milliseconds = static_cast<int32_t>(within);
    }

    int64_t SecondsSince1970() const override {
        int64_t seconds = 0;
        GetUTCTime(&seconds, nullptr);
        return seconds;
    }

    uint64_t Milliseconds() const override { return Time().MonotonicMilliseconds(); }
    uint32_t Ticks() const override { return Time().Ticks(); }

    bool ToLocalTime(int64_t secondsSince1970, LocalTime* out) const override {
        return Time().ToLocalTime(secondsSince1970, out);
    }

    // Fails for a wall time before 1970, as ToLocalTime does.
    bool GetLocalTime(LocalTime* out) const override { return ToLocalTime(SecondsSince1970(), out); }

    uint32_t DelayTicks(uint32_t ticks, uint32_t* finalTicks) override { return Time().DelayTicks(ticks, finalTicks); }

    // The host:: prefix is required: the member hides the free function, and without it the call
    // would recurse.
    std::string FormatLongDate(const LocalTime& time) const override { return host::FormatLongDate(time); }
    std::string FormatTime12(const LocalTime& time) const override { return host::FormatTime12(time); }

private:
    // A reference kept past the end of its session reads the real time.
    static Clock& Time() {
        if (HostSession* host = HostSession::Current()) return host->Clock();
        // Made on first use and then shared; its monotonic count starts there, so it can't be
        // compared with readings from a session's clock.
        static Clock real;
        return real;
    }
};

REGISTER_IMPLEMENTATION(HostClockService, kHostClockImpl.Get());

}  // namespace
}  // namespace host
