// Runs the session's idle tasks until the PDF driver reports that its job
// stopped (307: the running byte goes from 1 back to 0), then two seconds
// more of idle calls, in which the merge plug-in finishes its own output
// state. Gives up after `timeoutSeconds` of wall time from `start`.
#pragma once

#include <chrono>
#include <functional>

#include "HostSession.h"

struct JobWatch {
    bool started = false;   // the driver reported a running job
    bool timedOut = false;
    double seconds = 0;     // wall time from `start` to the end
};

// `everyPass` runs before each idle pass (a client watching its files).
JobWatch WatchUntilDriverStops(host::HostSession& session, double timeoutSeconds,
                               std::chrono::steady_clock::time_point start, const std::function<void()>& everyPass);
