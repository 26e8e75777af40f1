// JobReportTexts: the lines of a job's report. A report text is a run of
// lines, each a TAB, the text and a CR.
#pragma once

#include <cstddef>
#include <string>

#include "JobRequests.h"

// "Record 3 to 5, in job <name>, contained ... Document was skipped."
std::string FormatRecordReport(const RecordResult& result, const std::string& jobName);
// A record left out, for the job's account: "record 2: missing picture
// none.png" ("records 4 to 6: ..." for a page set of several); its problems
// by name, or by count ("1 overset text box") where the merge plug-in named
// none.
std::string FormatLeftOutRecord(const RecordResult& result);
// The job log's line for it: "Record 2 left out: missing picture none.png".
std::string FormatLeftOutLogLine(const RecordResult& result);
// "Page 4, in job <name> was omitted."
std::string FormatOmittedPageText(int32_t page, const std::string& jobName);
void AppendReportTextLine(std::string& report, const std::string& text);
// Keeps the first three lines, a "\t...\r" line and the newest lines: a
// report that holds exactly ten lines has lines 4 to 8 replaced by the
// "..." line; once it holds that line, each append drops the oldest line
// after it. An empty text appends nothing.
void AppendReportTextLines(std::string& report, const std::string& text);
// Bytes up to and including the n-th CR (all of the text when it has fewer).
std::size_t LengthOfFirstLines(const std::string& report, int n);
