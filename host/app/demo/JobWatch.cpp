/*
 * Polls an output driver over the bus and keeps the host's idle tasks running until its job has
 * ended. WatchUntilDriverStops gives the idle loop a poll function that moves through three
 * phases: waiting for the start, running, and settling after the stop. The time limit is measured
 * in wall time, while the start grace and the settling time follow the session's clock.
 */
#include "JobWatch.h"

#include "BusClient.h"
#include "PMString.h"

DriverCounts PollDriverCounts(PMIID driver) {
    DriverCounts c;
    uint8_t running = 0, cancel = 0, runNow = 0;
    const BusAnswer answer =
        SendBus(driver, 307,
                {{1, &running}, {2, &c.result}, {3, &c.percent}, {4, &c.withProblems}, {5, &c.withoutProblems},
                 {6, &c.omittedPages}, {7, &cancel}, {8, &runNow}});
    c.delivered = answer.delivered;
    c.running = running != 0;
    return c;
}

DriverAccount PollDriverAccount(PMIID driver) {
    PMString text, report;
    uint8_t runNow = 0;  // as PollDriverCounts: no step of the driver's
    int32_t warnings = 0;
    DriverAccount account;
    // Without an answer the account goes back with warnings at -1 and no lines.
    if (!SendBus(driver, 307, {{8, &runNow}, {9, &text}, {10, &warnings}, {11, &report}}).delivered)
        return account;
    account.warnings = warnings;
    account.report = report.GetUTF8String();
    const std::string all = text.GetUTF8String();
    for (std::size_t start = 0, end; start < all.size(); start = end + 1) {
        end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        // Empty lines are passed over: "a\n\nb" gives two entries.
        if (end > start) account.leftOut.push_back(all.substr(start, end - start));
    }
    return account;
}

JobWatch WatchUntilDriverStops(host::HostSession& session, PMIID driver, double timeoutSeconds,
                               std::chrono::steady_clock::time_point start,
                               const std::function<void(const DriverCounts&)>& everyPass) {
    using Clock = std::chrono::steady_clock;
    JobWatch watch;
    bool stopped = false;
    uint64_t settleUntil = 0;
    // A job the user cancels in the driver's set-up dialog starts and stops
    // inside one idle call, so the driver is never seen running: past this
    // the watch gives up instead of waiting out the whole timeout.
    const uint64_t startBy = session.Clock().MonotonicMilliseconds() + kStartGraceMs;
    // Returning true ends the idle loop. The time limit is tested first, so it also cuts the
    // settling short.
    const auto poll = [&]() -> bool {
        if (std::chrono::duration<double>(Clock::now() - start).count() > timeoutSeconds) {
            watch.timedOut = true;
            return true;
        }
        if (stopped) {
            // The driver is not asked again while settling; the callback gets the counts taken at
            // the stop.
            if (everyPass) everyPass(watch.last);
            return session.Clock().MonotonicMilliseconds() >= settleUntil;
        }
        const DriverCounts counts = PollDriverCounts(driver);
        if (!counts.delivered) return true;
        // Zero counts from a driver not yet running are not kept, but those of a job that ran
        // within one idle call are.
        if (counts.running || counts.Reached() > 0) watch.last = counts;
        if (everyPass) everyPass(counts);
        if (counts.running) watch.started = true;
        if (!watch.started && session.Clock().MonotonicMilliseconds() >= startBy) return true;
        if (watch.started && !counts.running) {
            watch.last = counts;
            stopped = true;
            // A stop seen at 50000 ms keeps the loop going until 52000 ms.
            settleUntil = session.Clock().MonotonicMilliseconds() + 2000;
        }
        return false;
    };
    session.Idle().RunUntil(std::nullopt, poll);
    watch.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return watch;
}
