// The progress of the whole job as terminal lines: "record N of M, P %"
// with an estimate of the time left, one line each time the job passes the
// next 10 % of its records (and one at 100 %), however the driver splits
// the job into batches.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class ProgressPrinter {
public:
    using Clock = std::chrono::steady_clock;

    // `total`: the records of the job's range.
    void Start(int32_t total, Clock::time_point start);
    // `reached`: records the driver has merged so far. Prints when a new
    // tenth is reached; returns the line printed (empty when none).
    std::string Update(int32_t reached, Clock::time_point now = Clock::now());

    // "record 3 of 10, 30 %, about 2 s left" (no estimate at 0 or 100 %).
    static std::string Line(int32_t reached, int32_t total, double secondsSoFar);

private:
    int32_t total_ = 0;
    int32_t shownTenth_ = 0;
    Clock::time_point start_{};
};
