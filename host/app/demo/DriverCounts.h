// What an output driver's poll (307) reports of its job.
#pragma once

#include <cstdint>

struct DriverCounts {
    bool delivered = false;
    bool running = false;
    int32_t result = 0;            // the job's result word: 0, or why it failed or was cancelled
    int32_t percent = 0;
    int32_t withProblems = 0;      // page sets (records) with problems
    int32_t withoutProblems = 0;
    int32_t omittedPages = 0;      // pages left out of the output
    int32_t Reached() const { return withProblems + withoutProblems; }
};

