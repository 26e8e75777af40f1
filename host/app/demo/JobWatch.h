// Runs the session's idle tasks until the job's driver reports that its job
// stopped (307: the running byte goes from 1 back to 0), then two seconds
// more of idle calls, in which the merge plug-in finishes its own output
// state. Gives up after `timeoutSeconds` of wall time from `start`, and
// when the driver has not been seen running after `kStartGraceMs` of the
// session's clock (a job cancelled before it ran).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "DriverCounts.h"
#include "HostSession.h"
#include "IDs.h"

inline constexpr uint64_t kStartGraceMs = 10000;

// Asks the driver (its module interface) for its counts without letting it run a step: safe from
// inside the driver's own export (a progress window moving).
DriverCounts PollDriverCounts(PMIID driver);
// The driver's account of its job: the records it left out, a line each in
// the order met ("record 2: missing picture none.png"), and the lines of its
// report's warnings (-1 when the driver did not answer).
struct DriverAccount {
    std::vector<std::string> leftOut;
    int32_t warnings = -1;
    std::string report;  // the job's report text (UTF-8), once shown or logged
};
DriverAccount PollDriverAccount(PMIID driver);

struct JobWatch {
    bool started = false;   // the driver reported a running job
    bool timedOut = false;
    double seconds = 0;     // wall time from `start` to the end
    DriverCounts last;      // the driver's counts when it stopped
};

// `everyPass` runs before each idle pass (a client watching its files) and
// gets the driver's latest counts.
JobWatch WatchUntilDriverStops(host::HostSession& session, PMIID driver, double timeoutSeconds,
                               std::chrono::steady_clock::time_point start,
                               const std::function<void(const DriverCounts&)>& everyPass);
