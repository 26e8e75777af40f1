// The output job's states (see JobEngine.h). Every state returns true when
// the pass goes on with the next state, false when the pass ends.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverFileNames.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "ExportMergeSteps.h"
#include "RecordRangeExport.h"
#include "JobBatches.h"
#include "PageSetSteps.h"
#include "JobEngine.h"
#include "JobRequests.h"
#include "JobSend.h"
#include "JobSteps.h"
#include "OutputFinishing.h"
#include "JobWork.h"
#include "ProgressDialogs.h"
#include "StatusChannels.h"
#include "bus/wire/MergeCompletionBlock.h"
#include "memory/Pointers.h"

namespace {

DriverGlobals& D() { return Driver(); }

void ShowMessageAlert(int32_t n) {
    PStr255 text;
    GetDriverMessageString(text, n);
    ShowDriverAlert(text, kDriverAlertOK, AlertJob());
}

void CloseJobProgress() { ShowProgress(0, nullptr, -1, 0, 1, 0, &D().job.cancel, 0); }

// A temporary output file of the current output, made in the job folder.
void MakeTemporaryOutput(const char* extension) {
    JobWork& w = Work();
    TempNameParts parts;
    parts.folder = w.jobFolder;
    parts.baseName.assign(reinterpret_cast<const char*>(w.jobName + 1), w.jobName[0]);
    parts.startTime = static_cast<uint32_t>(w.startTime);
    parts.extension = extension;
    parts.exportsPDF = true;
    w.tempOutputPath = MakeTempOutputPath(parts);
}

void DeleteTemporaryOutput() {
    JobWork& w = Work();
    if (!w.tempOutputPath.empty()) std::remove(w.tempOutputPath.c_str());
    w.tempOutputPath.clear();
}

// State 11: pre-rendering and, for jobs merged whole first, the merge.
void PrepareWholeJob() {
    JobWork& w = Work();
    DriverJob& job = D().job;
    ShowJobProgressMessage(17);
    OptimizeRequest request;
    request.mode = w.prerenderMode;
    std::copy(std::begin(w.prerenderDistances), std::end(w.prerenderDistances), request.margins);
    const uint8_t flags[5] = {static_cast<uint8_t>(w.pageSetList ? 1 : 0), 1, Job().automated, Job().showAlerts,
                              w.showStepProgress};
    std::copy(std::begin(flags), std::end(flags), request.flags);
    request.option1 = w.prerenderSetting;
    if (!RequestPrerendering(request)) return;
    if (Job().mergeWholeJobFirst) {
        const bool usePreflight = kDriverBuild.answersStamping && DriverPrefs().pdf.current[4165] != 0;
        const uint8_t preflight = (!usePreflight || w.preflightRead) ? 1 : 0;
        if (MergeRecordBatch(Job().pageSetCount, w.showStepProgress, D().firstBatch ? 1 : 0, preflight) != 0) {
            D().jobState = 43;
            return;
        }
        D().firstBatch = false;
        if (usePreflight && !w.preflightRead) {
            RequestClonePreflightInfo(&job.cancel);
            w.preflightRead = 1;
            if (job.cancel) {
                D().jobState = 43;
                return;
            }
        }
    }
    D().jobState = 14;
}

// States 19 and 24: the next output file, or the end of the loop.
bool ExportNextFile(bool postScript) {
    JobWork& w = Work();
    const int32_t left = Job().pageSetCount - w.pageSetsDone;
    if (left < 1) {
        D().jobState = postScript ? 27 : 22;
        return true;
    }
    MakeTemporaryOutput(postScript ? "ps" : nullptr);
    const int32_t n = std::min(left, w.pageSetsPerFile);
    w.pageSetsInFile = 0;
    if (postScript) {
        w.printRunning = 1;
        uint8_t cancel = 0;
        PrintRecordsToPostScript(n, w.keepOutputFile != 0, w.tempOutputPath, w.pageSetList, &cancel);
        D().job.cancel |= cancel;
        w.printRunning = 0;
        // The print merges without reporting: the status file, the response
        // file and the status URL are served once its range is written.
        UpdatePercentComplete();
        ReportJobStatus(&D().job.cancel);
        D().jobState = 25;
    } else {
        w.exportRunning = 1;
        uint8_t cancel = 0;
        ExportRecordsToPDF(n, w.tempOutputPath, w.pageSetList, &cancel);
        D().job.cancel |= cancel;
        w.exportRunning = 0;
        D().jobState = 20;
    }
    return true;
}

// States 21 and 26: the file is finished, unless the job was cancelled or
// failed (its unfinished file is dropped in 43, never delivered).
bool FinishFile(int16_t loop) {
    JobWork& w = Work();
    if (D().job.cancel || w.failure != 0) {
        D().jobState = 43;
        return false;  // the next call handles the cancel
    }
    FinishJobOutput();
    w.lastFileTime = static_cast<int64_t>(std::time(nullptr));
    w.pageSetsInFile = 0;
    ++w.fileCount;
    DeleteTemporaryOutput();
    // A file that could not be finished fails the job: no further file.
    D().jobState = w.failure != 0 ? 43 : loop;
    return false;
}

bool EndOfOutput() {
    ShowJobProgressMessage(D().job.cancel ? 57 : 18);
    SendAndWait(38, 42, CloseMergeDocument);
    return false;
}

// After an output file's export or print the cancel is taken by the file's
// own last step (21, 26), so that the unfinished file is dropped there.
bool FinishesItsFile(int16_t state) { return state == 20 || state == 21 || state == 25 || state == 26; }

// The states that wait for the merge plug-in's completion.
bool IsWaiting(int16_t state) {
    switch (state) {
        case 1: case 4: case 10: case 15: case 17: case 30: case 38: case 40: return true;
        default: return false;
    }
}

// What a waiting state asked of the merge plug-in, for the job log.
const char* WaitedStep(int16_t state) {
    switch (state) {
        case 4: return "the document could not be saved";
        case 10: return "the fonts of the font layer could not be extracted";
        case 15: return "the working copy could not be saved";
        case 17:
        case 38: return "the working document could not be closed";
        case 30: return "the working document could not be opened";
        case 40: return "the document could not be opened again";
        default: return "a step of the merge plug-in failed";
    }
}

bool RunState(int16_t state) {
    DriverGlobals& d = D();
    JobWork& w = Work();
    switch (state) {
        case 2:
            StartOutputFromDialogOrJob();
            return d.jobState != 2;  // still 2: the set-up dialog is open
        case 3:
            ShowJobProgressMessage(49);
            SendAndWait(4, 6, CheckMergeDocument);
            return false;
        case 5: SetupOutputJob(); return true;
        case 6: SendAndWait(15, 7, [] { return PrepareDocumentResources(1); }); return false;
        case 7: SendAndWait(17, 8, CloseMergeDocument); return false;
        case 8: SendAndWait(30, (w.pageSetList && !w.pageSetListPerBatch) ? 9 : 11, OpenMergeDocument); return false;
        case 9:
        case 32:
            if (state == 9) ShowJobProgressMessage(17);
            SendAndWait(10, state == 9 ? 11 : 33, [&w] {
                return ExtractFontLayerFonts(w.tempFilesPath.c_str(), &w.fontFiles, w.showStepProgress);
            });
            return false;
        case 11:
            d.jobState = 12;
            if (GetJobSteps().prepareWholeJob) GetJobSteps().prepareWholeJob();
            else PrepareWholeJob();
            return true;
        case 14: SendAndWait(15, 16, [] { return PrepareDocumentResources(0); }); return false;
        case 16: SendAndWait(17, kDriverBuild.routeAfterState16, CloseMergeDocument); return false;
        case 18: SendAndWait(30, 19, OpenMergeDocument); return false;
        case 19: return ExportNextFile(false);
        case 20: d.jobState = 21; return true;
        case 21: return FinishFile(19);
        case 22:
        case 27: return EndOfOutput();
        case 23: SendAndWait(30, 24, OpenMergeDocument); return false;
        case 24: return ExportNextFile(true);
        case 25: d.jobState = 26; return true;
        case 26: return FinishFile(24);
        case 28: return RunRangeLoopHead();
        case 29: SendAndWait(30, 31, OpenMergeDocument); return false;
        case 31: BeginRecordBatch(); return true;
        case 33: CollectPageSetResults(); return true;
        case 34:
            GetJobSteps().ppmlPageSetStep();
            d.jobState = 35;
            return true;
        case 35: KeepBatchBooks(); return true;
        case 36: RollBackBatch(); return true;
        case 37: EndBatchAndClose(); return false;
        case 39: SendAndWait(40, 41, ReopenSourceDocument); return false;
        case 41:
            ShowJobReport();
            return d.jobState != 41;  // still 41: the report dialog is open
        case 42:
            CloseJobProgress();
            TakeFinishingRoute();
            return true;
        case 43:
            if (GetJobSteps().cancelJob) GetJobSteps().cancelJob();
            DeleteJobTempFiles();
            CloseJobProgress();
            w.cancelHandled = 1;
            // A failed job ends here too, but it was not cancelled.
            if (w.failure == 0) ReportJobEvent(1);
            TakeFinishingRoute();
            return true;
        case 44: EndOutputJob(); return true;
        default: return false;  // 0 and the waiting states
    }
}

}  // namespace

bool RequestPrerendering(const OptimizeRequest& request, bool replyTextFails) {
    uint8_t stop = 0;
    PStr255 replyText = {0};
    const int16_t status = SendOptimizeRequest(request, &stop, replyTextFails ? replyText : nullptr);
    if (status != 0 || replyText[0] != 0) {
        // Pruvo's reason first, in its own words.
        if (replyText[0] != 0) ShowDriverAlert(replyText, kDriverAlertOK, AlertJob());
        ShowMessageAlert(47);
        D().jobState = 43;
        return false;
    }
    // Pruvo's stop answer: the pass was cancelled.
    if (stop) {
        D().jobState = 43;
        return false;
    }
    return true;
}

void ShowJobProgressMessage(int32_t n) {
    PStr255 text;
    GetDriverMessageString(text, n);
    ShowProgress(0, text, Driver().job.percentComplete, 0, Work().showProgress, 1, &Driver().job.cancel, 0);
}

void TakeFinishingRoute() {
    DriverGlobals& d = D();
    const JobWork& w = Work();
    if (w.workingDocumentOpen) {
        d.savedNextState = 39;
        d.jobState = 37;
    } else if (w.resourcesPending) {
        d.jobState = 41;
    } else {
        d.jobState = 39;
    }
}

void FailWaitingStep(int16_t status) {
    DriverGlobals& d = D();
    JobWork& w = Work();
    const int16_t state = d.jobState;
    if (w.failure == 0) {
        w.failure = status != 0 ? status : -1;
        LogErrorMessage(std::string("The output job failed: ") + WaitedStep(state) + " (error " +
                        std::to_string(status) + ").");
    }
    // A close that failed is not tried again: the route goes on without it.
    if (state == 17 || state == 38) w.workingDocumentOpen = 0;
    // The closing and the reopening are the finishing route's own steps:
    // after them the route goes on, never back to its start.
    const bool finishingStep = state == 38 || state == 40;
    d.jobState = w.cancelHandled || finishingStep ? d.savedNextState : 43;
}

void ShowJobReport() {
    if (!Job().automated || Job().showAlerts) {
        GetJobSteps().reportDialog();
        return;
    }
    GetJobSteps().writeReport();
    D().jobState = 44;
}

std::function<void(int16_t)>& JobStateTrace() {
    static std::function<void(int16_t)> trace;
    return trace;
}

void RunOutputStateMachine() {
    DriverGlobals& d = D();
    // Every act state moves the job on; the bound only stops a state that
    // would fail to (it never costs a working job anything).
    for (int guard = 0; guard < 1000; ++guard) {
        if (d.jobState != 0 && d.jobState != 44 && !FinishesItsFile(d.jobState) && d.job.cancel &&
            !Work().cancelHandled)
            d.jobState = 43;
        if (d.jobState <= 0 || d.jobState > 44) return;
        if (JobStateTrace()) JobStateTrace()(d.jobState);
        if (!RunState(d.jobState)) return;
    }
}

int32_t OnMergeRequestCompleted(const void* completion) {
    if (!completion) return -1;
    // Only the head is read: a sender may pass no more than that.
    MergeCompletionBlock head;
    std::memcpy(&head, completion, offsetof(MergeCompletionBlock, zero));
    DriverGlobals& d = D();
    JobWork& w = Work();
    auto advance = [&] {
        if (w.exportRunning || w.printRunning) {
            // The merge steps between the written pages follow their
            // completions.
            ExportStepCompleted(head.status);
            return;
        }
        // Only a job that waits moves on: a completion that comes after its
        // job ended (or was cancelled) must not start the work again.
        if (!IsWaiting(d.jobState)) return;
        if (head.status == 0) d.jobState = d.savedNextState;
        else FailWaitingStep(static_cast<int16_t>(head.status));
    };
    switch (head.completedSelector) {
        case 530:
            if (head.status == 0) {
                w.resourcesPending = 0;
                w.workingDocumentOpen = 1;
            }
            advance();
            return 0;
        case 531:
            if (head.status == 0) w.workingDocumentOpen = 1;
            advance();
            return 0;
        case 532:
            if (head.status == 0) w.workingDocumentOpen = 0;
            advance();
            return 0;
        case 533:
        case 534:
        case 572: advance(); return 0;
        // Answered in the call: a late completion moves nothing.
        case 571:
        case 573: return 0;
        case 570:
            for (void*& buffer : w.beginBuffers) {
                if (buffer) DisposePtr(buffer);
                buffer = nullptr;
            }
            if (d.jobState != 1) return 0;  // not the job's own 570 any more
            if (head.status == 0 && head.stopFlag == 0) d.jobState = d.savedNextState;
            else d.jobState = 0;
            return 0;
        case 200:
        case 201:
        case 203:
        case 204:
        case 502:
        case 504:
        case 505:
        case 650: return 0;
        default: return -1;
    }
}
