/*
 * Words the lines of a job's report and log and keeps a growing report short. The Format functions
 * turn a record's figures or a page number into text without TAB or CR; the Append functions add
 * those two marks, so a formatted text passes through one of them to become a report line. The
 * report stays a single string, and its lines are found again from their CRs when some must be
 * dropped or measured.
 */
#include "JobReportTexts.h"

#include <vector>

namespace {

constexpr const char* kEllipsisLine = "\t...\r";

// Each piece keeps its CR, so joining the pieces restores the report exactly.
std::vector<std::string> SplitLines(const std::string& report) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find('\r', start);
        // A tail without a CR still becomes a line: end is set to the last character, which also
        // ends the loop.
        if (end == std::string::npos) end = report.size() - 1;
        lines.push_back(report.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

std::string RecordsOf(const RecordResult& r) {
    return r.lastRecord > r.firstRecord
               ? "records " + std::to_string(r.firstRecord) + " to " + std::to_string(r.lastRecord)
               : "record " + std::to_string(r.firstRecord);
}

std::string ProblemsOf(const RecordResult& r) {
    if (!r.problems.empty()) return r.problems;
    std::string text;
    const auto add = [&](int32_t n, const char* one, const char* many) {
        // Zero counts add nothing; 2 overset boxes and 1 missing picture give "2 overset text
        // boxes, 1 missing picture".
        if (n > 0) text += (text.empty() ? "" : ", ") + std::to_string(n) + " " + (n == 1 ? one : many);
    };
    add(r.oversetBoxes, "overset text box", "overset text boxes");
    add(r.missingPictures, "missing picture", "missing pictures");
    add(r.damagedPictures, "damaged picture", "damaged pictures");
    return text;
}

}  // namespace

std::string FormatLeftOutRecord(const RecordResult& r) { return RecordsOf(r) + ": " + ProblemsOf(r); }

std::string FormatLeftOutLogLine(const RecordResult& r) {
    std::string records = RecordsOf(r);
    // Both forms of RecordsOf begin with "record", so replacing one letter is enough.
    records[0] = 'R';
    return records + " left out: " + ProblemsOf(r);
}

std::string FormatRecordReport(const RecordResult& r, const std::string& jobName) {
    std::string text = "Record " + std::to_string(r.firstRecord);
    if (r.lastRecord != r.firstRecord) text += " to " + std::to_string(r.lastRecord);
    text += ", in job " + jobName + ", contained " + std::to_string(r.oversetBoxes) + " overset text boxes, " +
            std::to_string(r.missingPictures) + " missing variable pictures, and " +
            std::to_string(r.damagedPictures) + " damaged variable pictures.";
    text += r.skipped ? " Document was skipped." : " Document was processed anyway.";
    return text;
}

std::string FormatOmittedPageText(int32_t page, const std::string& jobName) {
    return "Page " + std::to_string(page) + ", in job " + jobName + " was omitted.";
}

void AppendReportTextLine(std::string& report, const std::string& text) {
    report += '\t';
    report += text;
    report += '\r';
}

void AppendReportTextLines(std::string& report, const std::string& text) {
    if (text.empty()) return;
    std::vector<std::string> lines = SplitLines(report);
    if (lines.size() == 10) {
        // Indexes 3 to 7 go and one line comes in: ten lines become six, and the append below
        // makes seven.
        lines.erase(lines.begin() + 3, lines.begin() + 8);
        lines.insert(lines.begin() + 3, kEllipsisLine);
    } else {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] != kEllipsisLine) continue;
            // One line out and one in keeps the shortened report at seven lines.
            if (i + 1 < lines.size()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            break;
        }
    }
    report.clear();
    for (const std::string& line : lines) report += line;
    AppendReportTextLine(report, text);
}

// For "\ta\r\tb\r", n = 1 gives 3 and n = 5 gives 6, the whole length; n = 0 gives 0.
std::size_t LengthOfFirstLines(const std::string& report, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t cr = report.find('\r', at);
        if (cr == std::string::npos) return report.size();
        at = cr + 1;
    }
    return at;
}
