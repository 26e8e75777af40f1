/*
 * Takes a batch of page sets from its merge results to its last page. CollectPageSetResults stores
 * the batch's counts, sorts its records into the report and calls ReportOmittedPages, which
 * fetches the omitted-page lists and resets the shared PageWalk; it then sets the job state to 34.
 * StepPageSetPage moves that walk on by one page per call and ends the step through
 * ExportStepCompleted. The walk owns the lists until ReleaseOmittedPageLists frees them.
 */
#include "PageSetSteps.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverFileNames.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "ExportMergeSteps.h"
#include "JobReportTexts.h"
#include "JobRequests.h"
#include "JobWork.h"
#include "ProgressDialogs.h"
#include "StatusChannels.h"
#include "memory/Pointers.h"
#include "strings/PStrCopy.h"

namespace {

// jobName is a Pascal string: byte 0 holds the length, so the text is built from that count and
// not from a terminator.
std::string JobNameText() {
    const JobWork& w = Work();
    return std::string(reinterpret_cast<const char*>(w.jobName + 1), w.jobName[0]);
}

void Alert(const std::string& text) {
    PStr255 message;
    CopyCStrToPStr(message, text.c_str());
    ShowDriverAlert(message, kDriverAlertOK, AlertJob());
}

// A message by its key under the build's prefix, translated.
void AlertKey(const char* name) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "0x%06X", kDriverBuild.prefix);
    const PMString text((std::string(prefix) + name).c_str(), PMString::kTranslateDuringCall);
    Alert(text.GetPlatformString());
}

// Clears the position only; the lists, pageCount and nameText are left as they are. copiesLeft at
// 0 makes the next step ask for the copies again.
void ResetWalk(PageWalk& walk) {
    walk.batchPage = walk.pageInSet = walk.pageSet = walk.copiesLeft = 0;
    walk.copiesChecked = walk.keptPage = false;
    walk.pageFlags = 0;
}

// A negative percent hides the bar: its text is looked up only to be shown.
void SecondaryProgress(int32_t percent) {
    PStr255 text;
    if (percent >= 0) GetDriverMessageString(text, 34);
    ShowProgress(1, percent < 0 ? nullptr : text, percent, 0, Work().showStepProgress, 1, &Driver().job.cancel, 0);
}

}  // namespace

PageWalk& GetPageWalk() {
    static PageWalk walk;
    return walk;
}

void ReportOmittedPages() {
    PageWalk& walk = GetPageWalk();
    JobWork& w = Work();
    DriverJob& job = Driver().job;
    // Must come first: it disposes the previous batch's lists before their pointers are
    // overwritten, and it zeroes pageCount, which is set again below.
    ReleaseOmittedPageLists();
    const int32_t pages = w.batchPageSets * w.pagesPerPageSet;
    GetOmittedPages(w.batchPosition, w.batchPageSets, &walk.omittedPages, &walk.omittedFlags);
    walk.pageCount = pages;
    int32_t firstKept = -1;
    int32_t firstKeptPage = 0;
    if (walk.omittedFlags && walk.omittedPages) {
        // Never beyond what the merge plug-in allocated.
        const int32_t listed = std::min(GetPtrSize(walk.omittedFlags), GetPtrSize(walk.omittedPages)) / 4;
        // The shorter list sets the limit: blocks of 40 and 32 bytes give 32 / 4 = 8 entries.
        for (int32_t i = 0; i < listed; ++i) {
            const int32_t flags = walk.omittedFlags[i];
            const int32_t page = walk.omittedPages[i];
            ++w.pagesWalked;
            // Bit 1 marks the page set left out for its record's problems
            // (counted with the page set); a page rule sets bit 0 alone.
            if ((flags & 3) != 0 && (flags & 2) == 0) {
                AddReportWarning(FormatOmittedPageText(page + 1, JobNameText()));
                ++job.omittedPages;
                ReportJobEvent(2);
            }
            // Only bits 0 and 1 decide: flags 4 still counts as kept, flags 1, 2 and 3 do not.
            if ((flags & 3) == 0 && firstKept < 0) {
                firstKept = i;
                firstKeptPage = page;
            }
        }
    }
    // The name text changes only when the file holds no page sets yet, or for output kind 5.
    // Otherwise, and when no page was kept, the earlier text stays.
    if (firstKept >= 0 && (w.pageSetsInFile == 0 || DriverPrefs().outputKind == 5)) {
        std::string text;
        int16_t status = 0;
        GetPageOmitInfo(firstKeptPage, 0, text, status);
        if (status == 0) {
            CleanNameText(text);
            walk.nameText = text;
        }
    }
    ResetWalk(walk);
    SecondaryProgress(0);
}

bool StepPageSetPage() {
    PageWalk& walk = GetPageWalk();
    JobWork& w = Work();
    DriverJob& job = Driver().job;
    int32_t flags = 0;
    // A page without an entry keeps flags 0 and so counts as kept.
    if (walk.omittedFlags && walk.batchPage >= 0 && walk.batchPage * 4 < GetPtrSize(walk.omittedFlags))
        flags = walk.omittedFlags[walk.batchPage];
    walk.keptPage = (flags & 3) == 0;
    walk.pageFlags = flags;
    // When there is no copies list, copiesLeft becomes 1 and is not counted down, so the question
    // is not repeated for the rest of the batch.
    if (walk.copiesLeft == 0) {
        int32_t copies = 1;
        // The copies list counts the job's page sets, the walk the batch's.
        const int32_t jobPageSet = w.pageSetsDone + w.pageSetsInFile + walk.pageSet;
        walk.copiesChecked = CheckCopiesControlBox(jobPageSet, walk.batchPage, &copies, &job.cancel);
        walk.copiesLeft = copies;
    }
    if (!job.cancel) {
        // batchPage stays on the page set's first page until its last copy is done. With 2 pages
        // per set and 3 copies, pageInSet wraps on calls 2, 4 and 6, and the sixth call moves
        // batchPage from 0 to 2.
        if (walk.copiesChecked) {
            ++walk.pageInSet;
            if (walk.pageInSet >= w.pagesPerPageSet) {
                walk.pageInSet = 0;
                if (--walk.copiesLeft <= 0) {
                    walk.copiesLeft = 0;
                    ++walk.pageSet;
                    walk.batchPage += w.pagesPerPageSet;
                }
            }
        } else {
            ++walk.batchPage;
        }
    }
    // The test avoids a division by zero in an empty batch. Page 3 of 8 shows 300 / 8 = 37
    // percent.
    if (walk.pageCount > 0) SecondaryProgress(walk.batchPage * 100 / walk.pageCount);
    // Tested before the end of the batch, so a cancel on the last page still reports -1 and leaves
    // stepCount alone.
    if (job.cancel) {
        ExportStepCompleted(-1);
        return true;
    }
    if (walk.batchPage >= walk.pageCount) {
        w.stepCount += w.batchPageSets;
        ExportStepCompleted(0);
        return true;
    }
    return false;
}

// Nulling the pointers keeps a second call from disposing the lists twice. nameText survives, and
// the negative percent hides the bar.
void ReleaseOmittedPageLists() {
    PageWalk& walk = GetPageWalk();
    if (walk.omittedPages) DisposePtr(walk.omittedPages);
    if (walk.omittedFlags) DisposePtr(walk.omittedFlags);
    walk.omittedPages = walk.omittedFlags = nullptr;
    walk.pageCount = 0;
    ResetWalk(walk);
    SecondaryProgress(-1);
}

bool CheckCopiesControlBox(int32_t pageSet, int32_t page, int32_t* copies, uint8_t* cancel) {
    if (copies) *copies = 1;
    PageSetCopies list;
    if (!GetMergeDocumentRef(list)) return false;
    // A page set outside the list counts as one copy.
    const int32_t entry = pageSet >= 0 && pageSet < list.count ? list.entries[pageSet] : 1;
    if (copies) *copies = entry;
    std::string text;
    // The page has no copies control box when the merge plug-in answers
    // none (a non-zero status), and its text does not count when the copies
    // come from a field (the third argument set).
    int16_t byField = 0;
    if (GetPageOmitInfo(page, 1, text, byField) != 0 || byField != 0) return true;
    if (text.empty()) {
        AlertKey("kCVPDCopiesControlBoxContentsError");
        if (cancel) *cancel |= 1;
        return true;
    }
    int32_t number = 0;
    // The whole text must be a number: from_chars skips no blanks and takes no plus sign, so " 3",
    // "+3" and "3.0" are refused, as is a value too large for 32 bits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) {
        AlertKey("kCVPDCopiesControlBoxContentsNotNumberError");
        if (cancel) *cancel |= 1;
        return true;
    }
    // The list wins: with 5 in the box and 3 in the list, `copies` stays 3.
    if (number != entry)
        LogErrorMessage("Warning: Number of copies from control box (" + std::to_string(number) +
                        ") does not match number of copies in page set copies array (" + std::to_string(entry) + ")");
    return true;
}

// Either output may be null when the caller needs only the other.
bool GetPageSetListEntry(int32_t n, unsigned char* name, std::string* path) {
    const JobWork& w = Work();
    if (n < 0 || n >= static_cast<int32_t>(w.fontFiles.size())) return false;
    const std::string file = w.fontFiles[n].GetPlatformString();
    if (name) CopyCStrToPStr(name, file.c_str());
    if (path) *path = (std::filesystem::path(w.tempFilesPath) / file).string();
    return true;
}

void TakeMergeWarnings() {
    JobWork& w = Work();
    std::string text;
    // Bounded: a merge plug-in that never says "no more" cannot hold the job.
    for (int32_t n = 0; n < 10000 && GetJobWarning(w.warningsTaken, &text); ++n) {
        // The counter lives in the job's work, so the next call resumes after the last warning
        // taken.
        ++w.warningsTaken;
        AddReportWarning(text);
    }
}

void CollectPageSetResults() {
    DriverGlobals& d = Driver();
    JobWork& w = Work();
    TakeMergeWarnings();
    int32_t count = 0, size = 0, third = 0;
    // The second argument is the room left in the current file: 50 per file with 20 written gives
    // 30.
    GetPageSetInfo(w.batchPosition, w.pageSetsPerFile - w.pageSetsInFile, &count, &size, &third);
    w.batchPageSets = count;
    w.batchSize = size;
    if (DriverPrefs().outputKind == 4) w.pageSetsPerFile = count;
    for (int32_t i = 0; i < count; ++i) {
        RecordResult result;
        GetRecordResult(w.batchPosition + i, result);
        int32_t first = result.firstRecord, last = result.lastRecord, pages = 0, other = 0, error = 0;
        int16_t flag = 0;
        GetDocumentPageInfo(&first, &last, &pages, &other, &error, &flag);
        // Both conditions are needed: a skipped record without a counted defect, or a defect in a
        // record that was not skipped, takes the other branch.
        const bool problems =
            result.skipped && (result.oversetBoxes > 0 || result.missingPictures > 0 || result.damagedPictures > 0);
        if (problems) {
            ++d.job.recordsWithProblems;
            ReportJobEvent(3);
            AppendReportTextLines(w.recordProblems, FormatRecordReport(result, JobNameText()));
            // The report keeps only the first and newest lines; the job log
            // and the client's account get every record left out.
            LogErrorMessage(FormatLeftOutLogLine(result));
            d.job.leftOut += FormatLeftOutRecord(result) + '\n';
        } else {
            ++d.job.recordsWithoutProblems;
            d.job.pageTotal += result.pageCount;
        }
    }
    // Needs batchPageSets from above, since the walk's page count is computed from it.
    ReportOmittedPages();
    w.stepCount = 0;
    d.savedNextState = 35;
    d.jobState = 34;
    const int32_t per = Job().duplicationMode == 1 ? Job().duplicationCount : 1;
    // Duplicates count as progress, capped at firstRecord: from 0, 10 page sets with a
    // duplicationCount of 3 give 30, or 25 if firstRecord is 25.
    w.position = std::min(w.position + count * per, w.firstRecord);
}
