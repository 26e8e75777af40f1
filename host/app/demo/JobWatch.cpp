#include "JobWatch.h"

#include "BusClient.h"
#include "bus/ModuleCodes.h"

JobWatch WatchUntilDriverStops(host::HostSession& session, double timeoutSeconds,
                               std::chrono::steady_clock::time_point start, const std::function<void()>& everyPass) {
    using Clock = std::chrono::steady_clock;
    JobWatch watch;
    bool stopped = false;
    uint64_t settleUntil = 0;
    const auto poll = [&]() -> bool {
        if (std::chrono::duration<double>(Clock::now() - start).count() > timeoutSeconds) {
            watch.timedOut = true;
            return true;
        }
        if (everyPass) everyPass();
        if (stopped) return session.Clock().MonotonicMilliseconds() >= settleUntil;
        uint8_t running = 0;
        int32_t pages = 0, percent = 0, withProblems = 0, withoutProblems = 0, omitted = 0;
        const BusAnswer answer = SendBus(IID_IPDFDRIVERMODULE, 307,
                                         {{1, &running}, {2, &pages}, {3, &percent}, {4, &withProblems},
                                          {5, &withoutProblems}, {6, &omitted}});
        if (!answer.delivered) return true;
        if (running) watch.started = true;
        if (watch.started && !running) {
            stopped = true;
            settleUntil = session.Clock().MonotonicMilliseconds() + 2000;
        }
        return false;
    };
    session.Idle().RunUntil(std::nullopt, poll);
    watch.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return watch;
}
