/*
 * Carries one output run from range setup to cleanup, with MergeState.outputState telling each
 * call where the run stands. The start works out records and page sets first and then lets the
 * output type override them. The step either polls a driver or merges ranges until passRecordsDone
 * reaches passRecordCount; a failure, a cancel or the stop flag moves the state to 3. The finish
 * reads what it needs from the run state before wiping it, then closes the job. Flags of a single
 * run live in OutputRun(), which every start and finish resets.
 */
#include "engine/run/output/OutputRun.h"

#include <filesystem>
#include <system_error>

#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "IDocument.h"
#include "IDocumentFontList.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "engine/bus/out/AddOnCalls.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/DriverCalls.h"
#include "engine/bus/out/OutsideModuleCalls.h"
#include "engine/frames/AddPlacedPictureToCache.h"
#include "engine/run/output/DriverJobLaunch.h"
#include "engine/run/output/DriverJobSettings.h"
#include "engine/run/output/FileOutputJob.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/OutputRunState.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/run/OutputJob.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/records/OpenPullRecordSource.h"
#include "links/scan/TagScanList.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/HostQueries.h"
#include "reports/assets/AssetUseList.h"
#include "reports/linkreport/VarLinkReport.h"

namespace {

constexpr int16_t kProblemMessage = 198;

int32_t OutputType() { return AppPrefs().outputTypeCode; }
// Rounds up for positive values: 7 records in groups of 3 give 3 groups. A divisor of 0 or less
// returns the first value unchanged.
int32_t CeilDiv(int32_t a, int32_t b) { return b > 0 ? (a + b - 1) / b : a; }

const char* SequenceKey(int32_t type) {
    switch (type) {
        case kOutputBuildDocument: return "0x1B9D00kVNCVCorvaneMergeResultsFileBuildDocKey";
        case kOutputMergeCurrent: return "0x1B9D00kVNCVCorvaneMergeResultsMergeCurrentDocumentKey";
        case kOutputPreview: return "0x1B9D00kVNCVCorvaneMergeResultsPreviewPopupItemKey";
        case kOutputProofLinks: return "0x1B9D00kVNCVCorvaneMergeResultsProofLinksKey";
        case kOutputShortestLine: return "0x1B9D00kVNCVCorvaneMergeResultsShortestLineTestKey";
        case kOutputLongestLine: return "0x1B9D00kVNCVCorvaneMergeResultsLongestLineTestKey";
        case kOutputTest: return "0x1B9D00kVNCVCorvaneMergeResultsTestPopupItem8Key";
        default: return nullptr;
    }
}

// Types without a key get an unnamed sequence. The result can be null, so callers test it before
// they end the sequence.
ICommandSequence* BeginRunSequence(int32_t type) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence && SequenceKey(type)) sequence->SetName(PMString(SequenceKey(type)));
    return sequence;
}

void SetCompanionFromRules(OutputRunState& run) {
    if (MergeState.duplicationMode == 1 && AppPrefs().flagCompanionProblems == 1) run.companionFlag = true;
}

// Range, copies and page sets of the run, by duplication mode.
void SetRunRange() {
    // For the range 11 to 30 with 4 copies, span is 20 and currentRecord becomes 10, the
    // zero-based index of record 11. Modes 1 and 5 start the page range at index 10, modes 3 and 4
    // at 0; only mode 5 also ends it at the range's last record.
    VNCVMergeState& s = MergeState;
    const int32_t type = OutputType();
    const int32_t c = s.rangeFirst;
    int32_t d = s.rangeLast;
    int32_t h = s.copies > 0 ? s.copies : 1;
    // The line tests use one copy whatever was asked for, and the value is written back so that
    // later steps see the same count.
    if (type == kOutputShortestLine || type == kOutputLongestLine) h = 1;
    s.copies = h;
    switch (s.duplicationMode) {
        case 1: s.pageRangeFirstIndex = c - 1, s.pageRangeLast = s.recordCount; break;
        case 3:
        case 4: s.pageRangeFirstIndex = 0, s.pageRangeLast = s.recordCount; break;
        case 5: s.pageRangeFirstIndex = c - 1, s.pageRangeLast = d; break;
        default: break;
    }
    const int32_t span = d - c + 1;
    // Modes 3 and 5 shorten the pass by the copy count: 20 records with 4 copies give d = 10 + 5 =
    // 15, so passRecordCount is 5.
    if (s.duplicationMode == 3 || s.duplicationMode == 5) d = c - 1 + CeilDiv(span, h);
    s.currentRecord = c - 1;
    s.passRecordCount = d - c + 1;
    s.passRecordsDone = 0;
    // In mode 1 the copies share a page set, so 20 records at 4 each need 5 page sets while
    // passRecordCount stays 20. Modes 3 to 5 use one page set per record of the pass; other modes
    // keep the pageSetCount they came with.
    if (s.duplicationMode == 1) s.pageSetCount = CeilDiv(span, h);
    if (s.duplicationMode >= 3 && s.duplicationMode <= 5) s.pageSetCount = s.passRecordCount;
}

// What each kind of output does at its start; non-zero stops the run.
int16_t StartByType(int32_t type) {
    // Runs after SetRunRange because several cases replace its pageSetCount and passRecordCount,
    // and the driver launch reads the finished range.
    VNCVMergeState& s = MergeState;
    OutputRunState& run = OutputRun();
    const OutputRunHooks& hooks = RunHooks();
    switch (type) {
        case kOutputBuildDocument:
            SetCompanionFromRules(run);
            break;
        case kOutputMergeCurrent:
            run.askUser = true;
            s.pageSetCount = 1;
            if (s.duplicationMode == 1) {
                SetCompanionFromRules(run);
                // One page set takes as many records as there are copies in mode 1, so this limits
                // the pass to the current page set.
                s.passRecordCount = s.copies;
            } else if (s.duplicationMode >= 3 && s.duplicationMode <= 5) {
                s.passRecordCount = 1;
            }
            break;
        case kOutputDriverOneSet:
            s.pageSetCount = 1;
            run.singlePageSet = true;
            [[fallthrough]];
        case kOutputDriver:
            if (type == kOutputDriver) SetCompanionFromRules(run);
            // StepOutputRun moves to the finish once outputRunStopped is non-zero; clearing it
            // after a successful launch keeps the run in its polling step until the driver reports
            // that it has stopped.
            if (LaunchDriverJob(AppPrefs().outputDriverType) == 0) run.outputRunStopped = 0;
            s.targetDocument = UIDRef();
            break;
        case kOutputPreview:
            run.outputRunStopped = 0;
            run.noAdvance = run.askUser = true;
            // While emptyRun is set, RunRanges returns without merging, and with outputRunStopped
            // at 0 the run stays open for the preview.
            run.emptyRun = true;
            s.pageSetCount = 1;
            if (hooks.openPreview) hooks.openPreview();
            break;
        case kOutputRecordCheck:
        case kOutputOversetCheck:
            run.outputRunStopped = 0;
            [[fallthrough]];
        case kOutputProofLinks:
            run.emptyRun = true;
            s.pageSetCount = 0;
            break;
        case kOutputShortestLine:
        case kOutputLongestLine:
            s.pageSetCount = 1;
            s.passRecordCount = 1;
            return hooks.lineTest ? hooks.lineTest(type == kOutputLongestLine) : 0;
        case kOutputPreflight: {
            uint8_t outOfMemory = 0;
            // The list opened here stays active across the ranges; FinishOutputRun closes it.
            BeginAssetUseList(&outOfMemory, 0);
            run.outputRunStopped = 0;
            s.pageSetCount = 1;
            break;
        }
        default:
            break;
    }
    return 0;
}

// Once the driver has stopped, its job's working copy (closed again by
// then) has served: it is not left behind in "TempFiles".
void RemoveDriverWorkingCopy() {
    const WorkingCopyState& copy = WorkingCopy();
    if (!copy.workingCopyWritten) return;
    std::error_code error;
    const std::filesystem::path file(copy.workingCopyFile.GetPath());
    // Both folders are resolved before they are compared, so links or relative parts in a path
    // cannot make another folder look like "TempFiles". An error on either side leaves the file
    // alone.
    const std::filesystem::path folder = std::filesystem::canonical(TempFilesFolder().GetPath(), error);
    if (error || std::filesystem::canonical(file.parent_path(), error) != folder || error) return;
    // symlink_status looks at the entry itself, so a link in the folder is not removed. A failed
    // removal is ignored and does not change the run's status.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)))
        std::filesystem::remove(file, error);
}

void PollDriver() {
    VNCVMergeState& s = MergeState;
    // Starts at 0, so a call that leaves it untouched counts as a stopped driver and ends the
    // polling. Progress, page counters and the cancel request go straight into MergeState.
    uint8_t running = 0;
    int32_t result = 0;
    CallRegisteredDriver(AppPrefs().outputDriverType, &running, &result, &s.percentDone, &s.pageSetsOmitted,
                         &s.pageSetsPrinted, &s.pagesOmittedByRule, &s.cancelRequested, &s.runStepFlag);
    // The driver's result word: a job it failed is this job's failure too.
    if (result != 0) {
        s.jobResult = result;
        OutputRun().driverFailed = true;
    }
    if (running == 0) OutputRun().outputRunStopped = 1;
}

bool RangesRemain() { return MergeState.passRecordsDone < MergeState.passRecordCount; }

int16_t RunRanges(int32_t type, int16_t status) {
    OutputRunState& run = OutputRun();
    const OutputRunHooks& hooks = RunHooks();
    if (run.emptyRun || run.outputCancelled != 0) return status;
    ICommandSequence* sequence = BeginRunSequence(type);
    // Nothing in this loop raises passRecordsDone directly; the range steps called here have to
    // advance it, or the loop would not end.
    while (status == 0 && run.outputCancelled == 0 && RangesRemain()) {
        // The first-range flag is true for range 0 only, and preflight never sets it.
        status = PrepareNextRange(run.rangeCounter == 0 && type != kOutputPreflight, status);
        status = MergeNextRange(run.outputCancelled != 0, status);
        run.pagesBuilt += MergeState.pageSetCount;
        if (type == kOutputBuildDocument) status = DeleteEmptyPages(MergeState.targetDocument, status);
        if (status == 0) MarkPageSetProblems();
        // Called with a failing status too, so the close step gets its turn before the loop ends.
        status = CloseRunDocument(status);
        ++run.rangeCounter;
        // With a finish option set, preview and test stop after one range, even when records
        // remain.
        if ((type == kOutputPreview || type == kOutputTest) && AppPrefs().outputFinishOption != 0) {
            if (hooks.oversetReport) hooks.oversetReport(0);
            break;
        }
    }
    if (sequence) CmdUtils::EndCommandSequence(sequence);
    return status;
}

}  // namespace

int16_t StartOutputRun(int16_t status) {
    VNCVMergeState& s = MergeState;
    if (s.outputState != 1 || status != 0) return status;
    OutputRunState& run = OutputRun();
    // Clears the flags of the previous run before anything below sets its own; StartByType relies
    // on these defaults.
    run = OutputRunState{};
    ForgetKeptPullSource();
    if (RunHooks().startScript) RunHooks().startScript();
    run.running = true;
    ShowStatusMessage(1);
    ClearQuadrixTempFiles();
    run.outputStartModuleAnswered = ProbeOutputStartModule() == 0;
    SetRunRange();
    const int16_t started = StartByType(OutputType());
    run.rangeCounter = 0;
    // A failed start goes to 3, not back to 0. RunOutputSteps then skips the step and cleans up in
    // the same call.
    s.outputState = started != 0 ? 3 : 2;
    const OutputJob* job = CurrentOutputJob();
    if (job && job->fromBus && s.jobRunState == 1) s.jobRunState = 2;
    return started;
}

int16_t StepOutputRun(int16_t status) {
    VNCVMergeState& s = MergeState;
    if (s.outputState != 2 || status != 0) return status;
    OutputRunState& run = OutputRun();
    const OutputRunHooks& hooks = RunHooks();
    const int32_t type = OutputType();
    switch (type) {
        case kOutputDriver:
        case kOutputDriverOneSet:
            PollDriver();
            break;
        case kOutputBuildDocument:
        case kOutputMergeCurrent:
        case kOutputPreview:
        case kOutputShortestLine:
        case kOutputLongestLine:
        case kOutputPreflight:
        case kOutputTest:
            status = RunRanges(type, status);
            break;
        case kOutputProofLinks: {
            ICommandSequence* sequence = BeginRunSequence(type);
            status = MergeNextRange(false, status);
            if (sequence) CmdUtils::EndCommandSequence(sequence);
            break;
        }
        case kOutputRecordCheck:
        case kOutputOversetCheck:
            // MergeNextRange has to raise rangeCounter for these checks, as the loop does not. An
            // unchanged counter ends it, since the same record would otherwise be tried forever.
            while (status == 0 && run.rangeCounter < s.passRecordCount) {
                const int32_t before = run.rangeCounter;
                status = MergeNextRange(false, status);
                if (run.rangeCounter == before) break;  // no document to check
                if (type == kOutputRecordCheck && hooks.checkDialog) hooks.checkDialog();
                if (type == kOutputOversetCheck && hooks.oversetReport) hooks.oversetReport(0);
            }
            break;
        default:
            break;
    }
    // Reports are due only after the last range of a clean, uncancelled pass. A failure while
    // writing the automated files becomes the run's status and so marks the job as failed.
    if (type == kOutputPreflight && !RangesRemain() && run.outputCancelled == 0 && status == 0) {
        if (BusJobFlags.automation != 0) {
            status = FinishFileOutputJob();
        } else if (hooks.preflightReport) {
            hooks.preflightReport();
        }
    }
    if (status != 0 || run.outputCancelled != 0) run.outputRunStopped = 1;
    if (run.outputRunStopped != 0 || status != 0) s.outputState = 3;
    return status;
}

int16_t FinishOutputRun(int16_t status) {
    VNCVMergeState& s = MergeState;
    // Unlike the other two steps, this one acts on a non-zero status too, so a failed run is still
    // cleaned up.
    if (s.outputState != 3) return status;
    OutputRunState& run = OutputRun();
    const OutputRunHooks& hooks = RunHooks();
    const int32_t type = OutputType();
    if (type != kOutputRecordCheck && type != kOutputOversetCheck) {
        if (run.problemFlag && run.companionFlag) ShowErrorAlert(nullptr, kProblemMessage);
        s.targetDocument = UIDRef();
        s.passRecordCount = s.passRecordsDone = 0;
        // Reads the working copy's path, so it must come before ResetWorkingCopy below.
        if (type == kOutputDriver || type == kOutputDriverOneSet) RemoveDriverWorkingCopy();
    }
    if (type == kOutputRecordCheck) ClearVarLinkReport();
    // The cache's indexes are stored in the merged items; a driver has read
    // them by now, and the next job starts with no placements to reuse.
    EndPlacedPictureReuse();

    const int32_t pendingType = run.pendingOutputType;
    // Worked out before the run state and cancelRequested are cleared. Failure outranks
    // cancelling: a driver that failed after a cancel request ends the job as kFailed.
    const OutputJobEnd how = status != 0 || run.driverFailed                 ? OutputJobEnd::kFailed
                             : run.outputCancelled != 0 || s.cancelRequested ? OutputJobEnd::kCancelled
                                                                             : OutputJobEnd::kFinished;
    run = OutputRunState{};
    s.outputState = 0;
    ForgetKeptPullSource();
    // The working copy's snapshot and everything else the job owns go with it.
    ResetWorkingCopy();
    EndOutputJob(how);
    if (s.jobRunState == 2) s.jobRunState = 0;
    BusJobFlags.automation = 0;
    ShowStatusMessage(0);
    if (IsAssetUseListActive() != 0) EndAssetUseList(0);
    s.cancelRequested = 0;
    s.smartTagsApplied = 0;
    // A driver run keeps the last percentage the driver reported.
    if (type != kOutputDriver && type != kOutputDriverOneSet) s.percentDone = 100;

    if (type == kOutputShortestLine || type == kOutputLongestLine) {
        if (hooks.oversetReport) hooks.oversetReport(1);
        ClearTagNameList();
    } else if ((type == kOutputBuildDocument || type == kOutputMergeCurrent) && AppPrefs().outputFinishOption != 0 &&
               hooks.oversetReport) {
        hooks.oversetReport(0);
    }
    // OutputType reads the preferences on every call, so a newly chosen type waits until here;
    // changed earlier, it would switch the running job to another branch between steps.
    if (pendingType != 0) {
        AppPrefs().outputTypeCode = pendingType;
        WriteAppPrefs();
    }
    return status;
}

// A new run can pass through all three states in one call. A driver run that is still working
// stays in state 2, and later calls fall through the start and poll again.
int16_t RunOutputSteps(int16_t status) { return FinishOutputRun(StepOutputRun(StartOutputRun(status))); }
