// The account of a finished job: how many records of the range were
// written, left out or never reached, from the driver's counts and its
// account of the records it left out (both through its poll), and the
// closing line the runner prints, e.g. "10 records: 9 written to 9 pages,
// 1 left out (record 2: missing picture none.png); 0 warnings".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DriverCounts.h"

struct JobOutcome {
    int32_t total = 0, written = 0, leftOut = 0, notReached = 0, pages = 0;
    std::string line;
};

// `total`: the records of the job's range; `pages`: the pages of the PDFs
// written; `cancelled`: the client cancelled the job; `leftOut`: the
// driver's account of the records it left out, a line each ("record 2:
// missing picture none.png"); `warnings`: -1 when unknown.
JobOutcome CountOutcome(const DriverCounts& counts, int32_t total, int32_t pages, bool cancelled,
                        const std::vector<std::string>& leftOut = {}, int32_t warnings = -1);
