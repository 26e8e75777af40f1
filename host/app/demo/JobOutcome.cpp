/*
 * Splits a job's record range into written, left out and not reached, and builds the closing line
 * from these numbers. The three parts add up to the total, because the last is computed as the
 * remainder. The counts are settled first, and the text is then put together from them clause by
 * clause.
 */
#include "JobOutcome.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Records(int32_t n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

std::string Counted(int32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

JobOutcome CountOutcome(const DriverCounts& counts, int32_t total, int32_t pages, bool cancelled,
                        const std::vector<std::string>& leftOut, int32_t warnings) {
    JobOutcome o;
    o.total = std::max(total, 0);
    o.pages = std::max(pages, 0);
    const int32_t reached = std::clamp(counts.Reached(), 0, o.total);
    // The driver counts as "with problems" exactly the records it skipped.
    o.leftOut = std::clamp(counts.withProblems, 0, reached);
    o.written = reached - o.leftOut;
    // A failed job drops the file it was writing: records merged into it
    // and no PDF to show for them were not written.
    if (counts.result != 0 && o.pages == 0) o.written = 0;
    // Ten records, six reached, one left out: five written, four not reached. Had that job failed
    // without pages: none written, nine not reached.
    o.notReached = o.total - o.written - o.leftOut;
    o.line = Records(o.total) + ": " + std::to_string(o.written) + " written to " + Counted(o.pages, "page", "pages");
    if (o.leftOut > 0) {
        o.line += ", " + std::to_string(o.leftOut) + " left out (";
        if (leftOut.empty()) {
            o.line += o.leftOut == 1 ? "the job log names it and why" : "the job log names them and why";
        } else {
            const std::size_t shown = std::min<std::size_t>(leftOut.size(), 3);
            for (std::size_t i = 0; i < shown; ++i) o.line += (i ? "; " : "") + leftOut[i];
            // The hint follows when the accounts were cut at three, or when fewer accounts than
            // left-out records came in.
            if (leftOut.size() > shown || int32_t(leftOut.size()) < o.leftOut) o.line += "; more in the job log";
        }
        o.line += ")";
    }
    // Cancelling outranks a failure as the reason given.
    if (o.notReached > 0)
        o.line += ", " + std::to_string(o.notReached) + " not reached (" +
                  (cancelled ? "cancelled" : counts.result != 0 ? "the job failed" : "the job stopped") + ")";
    if (warnings >= 0) o.line += "; " + Counted(warnings, "warning", "warnings");
    return o;
}
