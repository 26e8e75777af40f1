/*
 * Takes an output job through its records batch by batch, each function ending by setting the job
 * state that runs next. RunRangeLoopHead picks the range, BeginRecordBatch merges as many records
 * as the merge plug-in grants and moves firstRecord past them, and KeepBatchBooks decides between
 * another step of the same batch and a return to state 28. Progress lives in the shared Work() and
 * Driver() records, so the order of the states matters.
 */
#include "JobBatches.h"

#include <algorithm>
#include <string>

#include "CmdUtils.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "JobEngine.h"
#include "JobReportTexts.h"
#include "JobRequests.h"
#include "JobSend.h"
#include "JobSteps.h"
#include "OutputFinishing.h"
#include "JobWork.h"
#include "PageSetSteps.h"
#include "ProgressDialogs.h"
#include "StatusChannels.h"
#include "strings/PStrCopy.h"

namespace {

// Holds the current batch's open sequence, or null. RollBackBatch and EndBatchAndClose clear it
// after use, so a sequence is not ended twice.
ICommandSequence*& BatchSequence() {
    static ICommandSequence* sequence = nullptr;
    return sequence;
}

std::string MessageText(int32_t n) {
    PStr255 text;
    GetDriverMessageString(text, n);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

int32_t DocumentPageCount() {
    int32_t first = Work().firstRecord, last = Work().firstRecord, pages = 0, other = 0, error = 0;
    int16_t flag = 0;
    GetDocumentPageInfo(&first, &last, &pages, &other, &error, &flag);
    return pages;
}

}  // namespace

bool RunRangeLoopHead() {
    DriverGlobals& d = Driver();
    JobWork& w = Work();
    // A batch that went past the range's end has used it up as well.
    const bool usedUp = w.firstRecord >= w.endRecord;
    if (usedUp) {
        // An empty list also ends here: without page ranges, the job goes to 42 once its single
        // range is used up.
        if (d.pageRangePosition < 0 || d.pageRangePosition >= static_cast<int32_t>(w.pageRanges.size())) {
            d.jobState = 42;
            return true;
        }
        const auto [first, end] = w.pageRanges[static_cast<std::size_t>(d.pageRangePosition)];
        w.firstRecord = first;
        w.endRecord = end;
        // Each record counts once per copy: first 11, end 21 and 2 copies give 10 + 10 * 2 = 30.
        // The 64-bit sum cannot overflow before it is capped at recordLimit.
        const int64_t last = int64_t(first) - 1 + int64_t(end - first) * Job().duplicationCount;
        SetRecordRange(first - 1, static_cast<int32_t>(std::min<int64_t>(last, Job().recordLimit)));
        ++d.pageRangePosition;
    }
    d.jobState = w.workingDocumentOpen ? 31 : 29;
    if (w.recordsDone == 0 || usedUp) ShowJobProgressMessage(usedUp ? 18 : 17);
    ReportJobStatus(&d.job.cancel);
    return true;
}

void BeginRecordBatch() {
    DriverGlobals& d = Driver();
    JobWork& w = Work();
    BatchSequence() = CmdUtils::BeginAbortableCmdSeq();
    if (!Job().mergeWholeJobFirst &&
        MergeRecordBatch(Job().pageSetCount, w.showStepProgress, d.firstBatch ? 1 : 0, 1) != 0) {
        d.jobState = 43;
        return;
    }
    d.firstBatch = false;
    int32_t batch = 0;
    SetMergeParameters(w.firstRecord, w.endRecord, Job().duplicationCount, Job().duplicationMode, 0,
                       w.showStepProgress, &batch);
    int32_t first = w.firstRecord, last = w.firstRecord + batch - 1, pages = 0, other = 0, error = 0;
    int16_t flag = 0;
    GetDocumentPageInfo(&first, &last, &pages, &other, &error, &flag);
    const std::string text = MessageText(15) + std::to_string(first) + MessageText(16) + std::to_string(last);
    PStr255 shown;
    CopyCStrToPStr(shown, text.c_str());
    ShowProgress(0, shown, d.job.percentComplete, 0, w.showProgress, 1, &d.job.cancel, 0);

    // Must run before firstRecord moves on, because DocumentPageCount asks about the record at
    // firstRecord.
    w.batchPages = DocumentPageCount();
    if (SetMergeParameters(w.firstRecord, w.endRecord, Job().duplicationCount, Job().duplicationMode, 1,
                           w.showStepProgress, &batch) != 0) {
        FailRecordMerge(w.firstRecord, w.endRecord);
        d.jobState = 43;
        return;
    }
    // A batch without records would repeat for ever.
    if (batch <= 0) {
        d.jobState = 43;
        return;
    }
    w.batchRecords = batch;
    // firstRecord now names the next unmerged record; state 28 and KeepBatchBooks compare it with
    // endRecord to see whether the range is used up.
    w.firstRecord += batch;
    w.recordsDone += batch;
    UpdatePercentComplete();
    w.batchPosition = 0;
    d.jobState = (w.pageSetList && w.pageSetListPerBatch) ? 32 : 33;
}

void KeepBatchBooks() {
    DriverGlobals& d = Driver();
    JobWork& w = Work();
    ReleaseOmittedPageLists();
    w.pageSetsDone += w.stepCount;
    w.pageSetsInFile += w.stepCount;
    const bool full = w.pageSetsInFile >= w.pageSetsPerFile;
    // A file that is not full stays open across batches until the range's last batch is written.
    const bool batchEnded = w.stepCount + w.batchPosition >= w.batchPageSets && w.firstRecord >= w.endRecord;
    if (full || batchEnded) {
        if (GetJobSteps().finishFile) GetJobSteps().finishFile();
        else FinishJobOutput();
        if (d.job.cancel) {
            d.jobState = 43;
            return;
        }
        w.pageSetsInFile = 0;
        ++w.fileCount;
        // Past the page sets just written; a step that wrote none ends the
        // batch instead of going round again.
        w.batchPosition += w.stepCount;
        // With 10 page sets per file and a batch of 25, steps of 10 move batchPosition to 10 and
        // 20, each returning to 33; a last step of 5 reaches 25 and leaves the batch.
        if (w.stepCount > 0 && w.batchPosition < w.batchPageSets) {
            d.jobState = 33;
            return;
        }
    }
    w.totalPageSets += w.batchPageSets;
    w.batchPosition = 0;
    // State 36 jumps to this state directly, while 37 hands it to SendAndWait as the state after
    // the close.
    d.savedNextState = 28;
    d.jobState = DriverPrefs().rollBackBatch ? 36 : 37;
}

void RollBackBatch() {
    if (ICommandSequence*& sequence = BatchSequence()) {
        CmdUtils::AbortCommandSequence(sequence);
        sequence = nullptr;
    }
    EndRecordBatch();
    Driver().jobState = Driver().savedNextState;
}

void EndBatchAndClose() {
    if (ICommandSequence*& sequence = BatchSequence()) {
        CmdUtils::EndAbortableCmdSeq(sequence);
        sequence = nullptr;
    }
    SendAndWait(38, Driver().savedNextState, CloseMergeDocument);
}
