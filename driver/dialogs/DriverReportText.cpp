/*
 * Turns the state of a job into a UTF-8 report and writes that report to a file the user picks.
 * CurrentJobReportInputs gathers numbers and pointers, BuildReportText lays them out as elapsed
 * time, errors, warnings and files, and SaveReportText builds the text again without a line limit
 * before writing it. The lists arrive with CR line ends and leave with CRLF. The inputs point into
 * the job's own strings, so they must be used while that job state still stands. ReportFolder
 * holds the one folder shared between saves.
 */
#include "DriverReportText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "DriverChoosers.h"
#include "DriverDocumentFiles.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "JobRequests.h"
#include "JobReportTexts.h"
#include "JobWork.h"
#include "PMString.h"
#include "alerts/Alerts.h"

namespace {

constexpr const char* kCRLF = "\r\n";

std::string T(const char* key) { return PMString(key, PMString::kTranslateDuringCall).GetUTF8String(); }

// Copies the lines whose CR lies within the first `taken` bytes. For "a\rbc\rd" with taken 6 it
// writes "a" and "bc"; "d" has no CR and is left out. A line over 255 bytes is cut, and because
// the next start comes from the CR, its tail is skipped instead of becoming a line of its own.
void AppendLines(std::string& out, const std::string& text, std::size_t taken) {
    std::size_t at = 0;
    while (at < taken) {
        const std::size_t cr = text.find('\r', at);
        if (cr == std::string::npos || cr >= taken) break;
        out.append(text, at, std::min<std::size_t>(cr - at, 255));
        out += kCRLF;
        at = cr + 1;
    }
}

void AppendList(std::string& out, const std::string* text, const char* title, const char* none, const char* more,
                int32_t limit) {
    out += T(title);
    out += kCRLF;
    // A null list is read as an empty one, so it prints the `none` line under its title.
    const std::string empty;
    const std::string& t = text ? *text : empty;
    const std::size_t taken = limit > 0 ? LengthOfFirstLines(t, limit) : t.size();
    // Only whole lines count: bytes after the last CR are not a line.
    const std::size_t lastCR = t.rfind('\r', taken ? taken - 1 : 0);
    if (taken == 0 || lastCR == std::string::npos) {
        out += T(none);
        out += kCRLF;
    } else {
        AppendLines(out, t, taken);
        // With a limit, anything left behind the taken lines is announced by the `more` line; with
        // limit 0 the whole text was taken and nothing is left to announce.
        if (taken < t.size() && limit > 0) {
            out += T(more);
            out += kCRLF;
        }
    }
    out += kCRLF;
}

std::string FilledTitle(const ReportKeys& keys, const ReportInputs& in) {
    std::string title = T(in.toPrinter ? keys.filesPrinterTitle : keys.filesDiskTitle);
    const std::string values[] = {std::to_string(in.filesWritten), std::to_string(in.firstRecord),
                                  std::to_string(in.lastRecord)};
    std::string out;
    for (std::size_t i = 0; i < title.size(); ++i) {
        // "^0" is the file count, "^1" the first record and "^2" the last: "^0 files, ^1-^2" with
        // 3, 1 and 10 becomes "3 files, 1-10". Any other caret is copied as it stands.
        if (title[i] == '^' && i + 1 < title.size() && title[i + 1] >= '0' && title[i + 1] <= '2') {
            out += values[title[i + 1] - '0'];
            ++i;
        } else {
            out += title[i];
        }
    }
    if (out.size() > 254) out.resize(254);
    return out;
}

}  // namespace

std::string BuildReportText(const ReportKeys& keys, const ReportInputs& in, int32_t lineLimit) {
    std::string out = T(keys.outputTimeTitle);
    out += kCRLF;
    out += '\t';
    PStr255 elapsed;
    FormatElapsedTime(in.startTime, in.endTime, elapsed, true);
    // Byte 0 of the PStr255 is its length and the text starts at byte 1, so the length is passed
    // instead of relying on a NUL. Without elapsed time the line holds just the tab.
    out.append(reinterpret_cast<const char*>(elapsed + 1), elapsed[0]);
    out += "\r\n\r\n";
    if (in.cancelled) out += T(keys.cancelled);
    AppendList(out, in.errors, keys.errorsTitle, keys.noErrors, keys.moreErrors, lineLimit);
    AppendList(out, in.warnings, keys.warningsTitle, keys.noWarnings, keys.moreWarnings, lineLimit);
    out += FilledTitle(keys, in);
    out += kCRLF;
    // A null file list leaves out this section, but the files title above is printed either way.
    if (in.files) {
        if (in.files->find('\r') == std::string::npos) {
            out += T(keys.noFiles);
            out += kCRLF;
        } else {
            AppendLines(out, *in.files, in.files->size());
        }
        out += kCRLF;
    }
    return out;
}

ReportInputs CurrentJobReportInputs(bool toPrinter) {
    const JobWork& w = Work();
    const DriverJob& job = Driver().job;
    ReportInputs in;
    in.startTime = w.startTime;
    in.endTime = static_cast<int64_t>(std::time(nullptr));
    // A failed job stops by the cancel's road but was not cancelled.
    in.cancelled = job.cancel != 0 && w.failure == 0;
    in.errors = &w.recordProblems;
    in.warnings = &w.omittedPagesText;
    in.files = &w.filesWritten;
    // The files finished and listed: the file counter names the file being
    // written, one ahead of them once a file is done.
    in.filesWritten = w.filesWrittenCount;
    // The range the job was given: the working range moves on with the batches.
    const DriverJobRecord& record = job.record;
    // endRecord is one past the last record: first 1 and end 11 give the range 1 to 10. The sorted
    // pair starts with the same values, ready for the call to change.
    int32_t first = record.firstRecord, last = record.endRecord - 1, sortedFirst = first, sortedLast = last, error = 0;
    // The merge plug-in answers the sort flag in 16 bits.
    int16_t sorted = 0;
    GetDocumentPageInfo(&first, &last, &sortedFirst, &sortedLast, &error, &sorted);
    in.firstRecord = sorted ? sortedFirst : first;
    in.lastRecord = sorted ? sortedLast : last;
    in.toPrinter = toPrinter;
    return in;
}

std::string& ReportFolder() {
    static std::string folder;
    return folder;
}

bool SaveReportText(const ReportKeys& keys, const ReportInputs& in, std::string* saved) {
    // Until a report is saved, saving starts in the job document's folder.
    if (ReportFolder().empty()) GetJobDocumentFolderPath(ReportFolder());
    std::string path = ReportFolder();
    if (!path.empty() && path.back() != '/') path += '/';
    path += T(keys.defaultName);
    if (!ChooseReportFile(path)) return false;
    const std::size_t slash = path.rfind('/');
    // The folder is remembered once chosen, even if the write then fails. It keeps its slash:
    // "/a/b/r.txt" leaves "/a/b/".
    if (slash != std::string::npos) ReportFolder() = path.substr(0, slash + 1);
    std::string text = BuildReportText(keys, in, 0);
    if (in.cancelled) text += T(keys.fileCancelled);
    // Written beside the target and renamed over it, so a failed write
    // leaves neither a half-written report nor a deleted old one.
    const std::string temp = path + ".part";
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            // Closing flushes the buffer, so the test after it also catches errors that appear
            // only when the last bytes reach the disk.
            out.close();
            ok = !out.fail();
        }
    }
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) {
        // The error-code form does not throw, so a temporary file that was never created does no
        // harm here.
        std::filesystem::remove(temp, ec);
        ShowErrorAlertCStr(DriverKey("ReportFileNotWritten", true).c_str());
        return false;
    }
    if (saved) *saved = text;
    return true;
}
