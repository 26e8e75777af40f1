#include "ExportMergeSteps.h"

#include <algorithm>
#include <string>

#include "CmdUtils.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "ExportState.h"
#include "JobHostHelpers.h"
#include "JobRequests.h"
#include "JobWork.h"
#include "PageSetSteps.h"
#include "ProgressDialogs.h"
#include "StatusChannels.h"
#include "strings/PStrCopy.h"

namespace {

std::string MessageText(int32_t n) {
    PStr255 text;
    GetDriverMessageString(text, n);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void ShowExportProgress(const std::string& text, int32_t percent) {
    PStr255 shown;
    CopyCStrToPStr(shown, text.c_str());
    ShowProgress(0, shown, percent, 0, Work().showProgress, 1, &GetExportMerge().cancel, 0);
}

void HideExportProgress() { ShowProgress(1, nullptr, -1, 0, Work().showStepProgress, 1, &GetExportMerge().cancel, 0); }

// A share of a whole in percent; nothing to do counts as done.
int32_t Percent(int64_t part, int64_t whole) {
    if (whole <= 0) return 100;
    return static_cast<int32_t>(std::clamp<int64_t>(part * 100 / whole, 0, 100));
}

int32_t Instances() { return Job().duplicationMode == 1 ? std::max(Job().duplicationCount, 1) : 1; }

// The page sets `records` merged records fill: in mode 1 each takes the
// duplication count of records, the last one what is left.
int32_t PageSetsOf(int32_t records) { return (std::max(records, 0) + Instances() - 1) / Instances(); }

// State 5: the batch's page sets, their results and omitted pages. The job
// engine's own step keeps its books; the job's state words stay the export's.
void CollectBatchResults() {
    DriverGlobals& d = Driver();
    const int16_t state = d.jobState, saved = d.savedNextState;
    const int32_t position = Work().position;
    CollectPageSetResults();
    d.jobState = state;
    d.savedNextState = saved;
    Work().position = position;
}

// A page set whose copies entry is below 1 has no page in the list: the
// walk passes it without taking the page. True when it passed one.
bool SkipUncopiedPageSet() {
    PageWalk& walk = GetPageWalk();
    const JobWork& w = Work();
    if (walk.pageInSet != 0 || walk.copiesLeft != 0 || walk.batchPage >= walk.pageCount) return false;
    PageSetCopies copies;
    if (!GetMergeDocumentRef(copies)) return false;
    const int32_t index = w.pageSetsDone + w.pageSetsInFile + walk.pageSet;
    if (index < 0 || index >= copies.count || copies.entries[index] >= 1) return false;
    ++walk.pageSet;
    walk.batchPage += std::max(w.pagesPerPageSet, 1);
    if (walk.batchPage >= walk.pageCount) ExportStepCompleted(0);
    return true;
}

}  // namespace

ExportMerge& GetExportMerge() {
    static ExportMerge merge;
    return merge;
}

void ResetExportMerge() {
    ExportMerge& m = GetExportMerge();
    if (m.batchSequence) RollBackExportBatch();
    m = ExportMerge{};
}

void RollBackExportBatch() {
    ExportMerge& m = GetExportMerge();
    if (m.batchSequence) {
        CmdUtils::AbortCommandSequence(m.batchSequence);
        m.batchSequence = nullptr;
    }
    EndRecordBatch();
}

void ExportStepCompleted(int32_t status) {
    ExportMerge& m = GetExportMerge();
    if (status != 0) m.cancel |= 1;
    m.state = status == 0 ? m.savedNextState : 8;
}

void MergeNextBatch() {
    ExportMerge& m = GetExportMerge();
    JobWork& w = Work();
    DriverGlobals& d = Driver();
    auto stop = [&] {
        ShowExportProgress(MessageText(58), Percent(m.pagesExported, m.pagesToExport));
        m.state = 8;
    };
    // 1. The next range when the current one is used up.
    if (w.firstRecord >= w.endRecord) {
        if (d.pageRangePosition < 0 || d.pageRangePosition >= static_cast<int32_t>(w.pageRanges.size())) return stop();
        const auto [first, end] = w.pageRanges[static_cast<std::size_t>(d.pageRangePosition)];
        ++d.pageRangePosition;
        w.firstRecord = first;
        w.endRecord = end;
        if (end <= first) return stop();
        const int64_t last = int64_t(first) + int64_t(end - first) * Job().duplicationCount - 1;
        SetRecordRange(first - 1, static_cast<int32_t>(std::min<int64_t>(last, Job().recordLimit)));
    }
    // 2.
    if (m.cancel) return stop();
    // 3. The export's quota caps the batch.
    const int64_t left = std::max<int64_t>(int64_t(m.quota) - m.taken, 0) * Instances();
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(w.endRecord, int64_t(w.firstRecord) + left));
    if (end <= w.firstRecord) return stop();
    // 4. Count, show, report.
    int32_t batch = 0;
    SetMergeParameters(w.firstRecord, end, Job().duplicationCount, Job().duplicationMode, 0, w.showStepProgress, &batch);
    int32_t first = w.firstRecord, last = w.firstRecord + std::max(batch, 1) - 1, pages = 0, other = 0, error = 0;
    int16_t flag = 0;
    GetDocumentPageInfo(&first, &last, &pages, &other, &error, &flag);
    d.job.percentComplete = Percent(w.recordsDone, w.recordsInJob);
    m.batchText = MessageText(15) + std::to_string(first) + MessageText(16) + std::to_string(last);
    ShowExportProgress(m.batchText, d.job.percentComplete);
    // A PostScript print reports once a record range, from the job itself
    // once the range's file is written.
    if (!GetExportState().mergeRecords) {
        WriteSessionStateFile();
        ReadSessionCommandFile(&m.cancel);
        KVTUpdateStatusUrl(&m.cancel);
    }
    m.documentCount = GetJobDocumentCount();
    // 5. Merge inside the batch's own sequence.
    m.batchSequence = CmdUtils::BeginAbortableCmdSeq();
    const int16_t status = SetMergeParameters(w.firstRecord, end, Job().duplicationCount, Job().duplicationMode, 1,
                                              w.showStepProgress, &batch);
    // A refused merge fails the job: the export stops as if cancelled, so
    // the unfinished file is dropped, never delivered as the data's end.
    if (status != 0) {
        FailRecordMerge(w.firstRecord, end);
        m.cancel |= 1;
    }
    if (status != 0 || m.cancel || batch <= 0) return stop();
    w.firstRecord += batch;
    w.recordsDone += batch;
    m.taken += std::max(PageSetsOf(batch), 1);
    w.batchRecords = batch;
    w.batchPosition = 0;
    m.batchUnits = 0;
    m.batchPagesKept = 0;
    m.batchDone = 0;
    m.state = 5;
}

void ShowBatchEndProgress() {
    const ExportMerge& m = GetExportMerge();
    const JobWork& w = Work();
    ShowExportProgress(m.batchText,
                       Percent(m.batchPagesKept, int64_t(std::max(w.pagesPerPageSet, 1)) * w.batchRecords));
}

void RunExportMergeSteps() {
    ExportMerge& m = GetExportMerge();
    JobWork& w = Work();
    PageWalk& walk = GetPageWalk();
    bool pageWalked = false;
    for (int guard = 0; guard < 256; ++guard) {
        switch (m.state) {
            case 0:
                m.cancel &= ~1u;
                m.state = 1;
                break;
            case 1:
                if (m.batchSequence) RollBackExportBatch();
                m.state = 2;
                break;
            case 2: MergeNextBatch(); break;
            case 5:
                CollectBatchResults();
                m.savedNextState = 7;
                m.state = 6;
                break;
            case 6: {
                m.state = 6;
                if (SkipUncopiedPageSet()) {
                    if (m.state == 7) m.batchUnits += w.batchPageSets;
                    break;
                }
                const bool finished = StepPageSetPage();
                pageWalked = true;
                m.keep = walk.keptPage ? 1 : 0;
                m.pageFlags = walk.pageFlags;
                if (m.cancel) m.state = 8;
                if (!finished && m.state == 6) return;
                if (m.state == 7) m.batchUnits += w.batchPageSets;
                break;
            }
            case 7: {
                ReleaseOmittedPageLists();
                m.outputUnits += m.batchUnits;
                m.batchUnits = 0;
                w.pageSetsInFile += w.batchPageSets;
                w.batchPosition += w.batchPageSets;
                if (w.batchPageSets > 0 && w.batchPosition < PageSetsOf(w.batchRecords)) {
                    m.state = 5;
                } else {
                    m.state = 0;
                    m.batchDone = 1;
                }
                // A batch whose page sets had no copy wrote none of the
                // list's pages: this page belongs to the next one.
                if (pageWalked) return;
                break;
            }
            case 8:
                // Merging has stopped: the pages left in the list are still
                // written, with the records merged last.
                m.keep = 1;
                Driver().job.percentComplete = Percent(w.recordsDone, w.recordsInJob);
                ShowExportProgress(MessageText(58), Percent(m.pagesExported, m.pagesToExport));
                if (m.pagesExported >= m.pagesToExport) {
                    HideExportProgress();
                    GetExportState().stopped = 1;
                    m.batchDone = 1;
                    m.state = 0;
                }
                return;
            default: m.state = 0; return;
        }
    }
}
