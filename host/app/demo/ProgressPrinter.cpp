/*
 * Turns the driver's record count into at most one printed line per tenth of the job. Start must
 * come first, since Update prints nothing while the total is zero.
 */
#include "ProgressPrinter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void ProgressPrinter::Start(int32_t total, Clock::time_point start) {
    total_ = total;
    shownTenth_ = 0;
    start_ = start;
}

std::string ProgressPrinter::Update(int32_t reached, Clock::time_point now) {
    if (total_ <= 0 || reached <= 0) return {};
    reached = std::min(reached, total_);
    // Widened before multiplying so that large counts do not overflow. With 25 records, 7 reached
    // gives tenth 2 and 8 gives 3; a jump over several tenths prints one line.
    const int32_t tenth = static_cast<int32_t>(int64_t{reached} * 10 / total_);
    if (tenth <= shownTenth_) return {};
    shownTenth_ = tenth;
    const std::string line = Line(reached, total_, std::chrono::duration<double>(now - start_).count());
    std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
    return line;
}

std::string ProgressPrinter::Line(int32_t reached, int32_t total, double secondsSoFar) {
    const int32_t percent = total > 0 ? static_cast<int32_t>(int64_t{reached} * 100 / total) : 0;
    char text[128];
    int n = std::snprintf(text, sizeof text, "record %d of %d, %d %%", reached, total, percent);
    if (reached > 0 && reached < total && n > 0) {
        // Three of ten records in 6 s: 6 / 3 * 7 = 14 s left.
        const double left = secondsSoFar / reached * (total - reached);
        if (left < 90)
            std::snprintf(text + n, sizeof text - n, ", about %.0f s left", std::max(1.0, std::ceil(left)));
        else
            std::snprintf(text + n, sizeof text - n, ", about %.0f min left", std::ceil(left / 60));
    }
    return text;
}
