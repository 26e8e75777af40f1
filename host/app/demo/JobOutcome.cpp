#include "JobOutcome.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Records(int32_t n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

std::string Counted(int32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "Record 2, in job price-list, contained 0 overset text boxes, 1 missing
// variable pictures, and 0 damaged variable pictures. Document was skipped."
// as "record 2: 1 missing picture"; empty for any other line.
std::string SkippedRecord(const std::string& line) {
    if (line.find("Document was skipped.") == std::string::npos) return {};
    const std::size_t at = line.find("Record ");
    const std::size_t contained = line.find(", contained ");
    if (at == std::string::npos || contained == std::string::npos) return {};
    int first = 0, last = 0;
    if (std::sscanf(line.c_str() + at, "Record %d to %d", &first, &last) != 2) last = 0;
    if (std::sscanf(line.c_str() + at, "Record %d", &first) != 1) return {};
    int overset = 0, missing = 0, damaged = 0;
    if (std::sscanf(line.c_str() + contained,
                    ", contained %d overset text boxes, %d missing variable pictures, and %d damaged", &overset,
                    &missing, &damaged) != 3)
        return {};
    std::string text = last > first ? "records " + std::to_string(first) + " to " + std::to_string(last)
                                    : "record " + std::to_string(first);
    std::string why;
    const auto add = [&](int n, const char* one, const char* many) {
        if (n <= 0) return;
        why += (why.empty() ? "" : ", ") + Counted(n, one, many);
    };
    add(overset, "overset text box", "overset text boxes");
    add(missing, "missing picture", "missing pictures");
    add(damaged, "damaged picture", "damaged pictures");
    return text + ": " + why;
}

}  // namespace

LoggedReport ReadLoggedReport(const std::string& log) {
    LoggedReport report;
    bool inWarnings = false;
    std::size_t start = 0;
    while (start < log.size()) {
        // Lines end in CR LF, a lone CR (the report's own lines) or LF.
        std::size_t end = log.find_first_of("\r\n", start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        if (line == "Warnings:") {
            inWarnings = true;
            report.warnings = 0;
            continue;
        }
        const bool indented = !line.empty() && line[0] == '\t';
        if (inWarnings && (line.empty() || indented)) {
            if (line.find_first_not_of('\t') != std::string::npos && line.find("No warnings.") == std::string::npos)
                ++report.warnings;
            continue;
        }
        inWarnings = false;
        const std::string skipped = SkippedRecord(line);
        if (!skipped.empty()) report.leftOut.push_back(skipped);
    }
    return report;
}

JobOutcome CountOutcome(const DriverCounts& counts, int32_t total, int32_t pages, bool cancelled,
                        const LoggedReport& report) {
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
    o.notReached = o.total - o.written - o.leftOut;
    o.line = Records(o.total) + ": " + std::to_string(o.written) + " written to " + Counted(o.pages, "page", "pages");
    if (o.leftOut > 0) {
        o.line += ", " + std::to_string(o.leftOut) + " left out (";
        if (report.leftOut.empty()) {
            o.line += o.leftOut == 1 ? "the job log names it and why" : "the job log names them and why";
        } else {
            const std::size_t shown = std::min<std::size_t>(report.leftOut.size(), 3);
            for (std::size_t i = 0; i < shown; ++i) o.line += (i ? "; " : "") + report.leftOut[i];
            if (report.leftOut.size() > shown || int32_t(report.leftOut.size()) < o.leftOut)
                o.line += "; more in the job log";
        }
        o.line += ")";
    }
    if (o.notReached > 0)
        o.line += ", " + std::to_string(o.notReached) + " not reached (" +
                  (cancelled ? "cancelled" : counts.result != 0 ? "the job failed" : "the job stopped") + ")";
    if (report.warnings >= 0) o.line += "; " + Counted(report.warnings, "warning", "warnings");
    return o;
}
