// The account of a finished job: how many records of the range were
// written, left out or never reached, from the driver's counts, with the
// records left out and the warnings named from the job's report in the job
// log, and the closing line the runner prints, e.g. "10 records: 9 written
// to 9 pages, 1 left out (record 2: 1 missing picture); 0 warnings".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DriverCounts.h"

// What the job's report in the job log says: each record left out ("record
// 2: 1 missing picture") and the number of warnings (-1 when the log holds
// no report).
struct LoggedReport {
    std::vector<std::string> leftOut;
    int32_t warnings = -1;
};
LoggedReport ReadLoggedReport(const std::string& log);

struct JobOutcome {
    int32_t total = 0, written = 0, leftOut = 0, notReached = 0, pages = 0;
    std::string line;
};

// `total`: the records of the job's range; `pages`: the pages of the PDFs
// written; `cancelled`: the client cancelled the job.
JobOutcome CountOutcome(const DriverCounts& counts, int32_t total, int32_t pages, bool cancelled,
                        const LoggedReport& report = {});
