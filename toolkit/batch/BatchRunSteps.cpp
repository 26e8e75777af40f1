// The steps of a batch run, one per RunBatchStep (see BNXBatchProcessor.h).
#include <string>

#include "FileUtils.h"
#include "GlobalErrorCode.h"
#include "HostLog.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IHostClock.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "SDKLayoutHelper.h"
#include "batch/BNXBatProcProgressDialog.h"
#include "batch/BNXBatchProcessor.h"

namespace {

constexpr int32_t kNoWindowFlags = 0;

uint64_t Now() {
    InterfacePtr<IHostClock> clock(GetExecutionContextSession(), IID_IHOSTCLOCK);
    return clock ? clock->Milliseconds() : 0;
}

// Sets the state and the start time together, so that each wait is measured from its own
// beginning.
void StartWaiting(BatchState& state, int32_t waitState) {
    state.runState = waitState;
    state.waitStarted = Now();
}

// With the default limit of 30000 ms, a wait begun at 1000 has lasted too long once the clock
// reads 31000.
bool WaitedTooLong(const BatchState& state) { return Now() - state.waitStarted >= state.waitLimit; }

// Looks the reference up in the application's document list instead of using the document itself,
// which may already be gone. Without a document list the answer is false, which CheckWaits takes
// as closed.
bool IsDocumentOpen(const UIDRef& document) {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
    if (!list) return false;
    for (int32_t i = 0; i < list->GetDocCount(); ++i) {
        IDocument* doc = list->GetNthDoc(i);
        if (doc && ::GetUIDRef(doc) == document) return true;
    }
    return false;
}

void Log(BatchService&, const std::string& line) { WriteHostLogLine(line); }

void SetOverride(BatchService& service, const IDFile* file) {
    if (service.hooks.setDocumentFileOverride) service.hooks.setDocumentFileOverride(file);
}

int16_t OpenNext(BatchService& service) {
    BatchState& state = service.state;
    // The index is checked against the list as it is now, so an empty list, or one shortened
    // during the run, finishes the run here.
    if (state.currentIndex < 0 || static_cast<std::size_t>(state.currentIndex) >= state.fileList.size()) {
        state.runState = kBatchFinished;
        return 0;
    }
    // A copy, because the list can be edited while this entry's later steps still need the file.
    state.currentFile = state.fileList[state.currentIndex].file;
    state.openedDocument = UIDRef();
    SetProgressStatusText(service, service.ids.openingKey);
    // The callback set the stop word on an earlier entry: nothing is opened, and this entry is
    // handed over with the nil document set above.
    if (state.status != 0) {
        state.runState = kBatchHandOver;
        return 0;
    }
    // The waiting state comes first: the after-open signal may arrive inside
    // the open.
    StartWaiting(state, kBatchAwaitOpen);
    SetOverride(service, &state.currentFile);
    // A failure left over from an earlier host call would count as this
    // open's.
    SetGlobalErrorCode(kSuccess);
    SDKLayoutHelper helper;
    UIDRef opened;
    if (helper.OpenDocument(state.currentFile, kNoWindowFlags, false, &opened) != 0) opened = UIDRef();
    state.openedDocument = opened;
    // No wait is needed after a failed open, so the state set by StartWaiting is replaced and the
    // entry goes straight to the callback. The override is cleared so that it does not stay set
    // for a later open.
    if (opened.GetDataBase() == nullptr) {
        SetGlobalErrorCode(kSuccess);  // the failure is the callback's to see as a nil document
        state.openedDocument = UIDRef();
        SetOverride(service, nullptr);
        state.runState = kBatchHandOver;
        return 0;
    }
    // A missing hook answers 1, as a window that was not opened does. The answer becomes the
    // step's result but leaves the run state alone, so the document is still handed over.
    if (state.openWindows != 0) return service.hooks.openLayoutWindow ? service.hooks.openLayoutWindow(opened) : 1;
    return 0;
}

int16_t HandOver(BatchService& service) {
    BatchState& state = service.state;
    // Set before the callback runs: if the callback leads back into RunBatchStateStep, that call
    // falls to the default case and does nothing, so the callback is not entered twice for one
    // entry.
    state.runState = kBatchInCallback;
    SetProgressStatusText(service, service.ids.processingKey);
    int16_t result = 0;
    if (state.callback) {
        const bool last = static_cast<std::size_t>(state.currentIndex) + 1 == state.fileList.size();
        // Local copies keep the callback's arguments unchanged even if the batch state changes
        // while it runs.
        const IDFile file = state.currentFile;
        const UIDRef document = state.openedDocument;
        // The callback writes its stop word straight into state.status, where OpenNext reads it
        // for the next entry. A non-zero result is only passed back to the caller; the run still
        // goes on to close this document.
        result = state.callback->ProcessDocument(file, document, last ? 1 : 0, &state.status);
    }
    // The callback may have edited the list through the dialog; mark only
    // an entry that is still there.
    if (state.currentIndex >= 0 && static_cast<std::size_t>(state.currentIndex) < state.fileList.size())
        state.fileList[state.currentIndex].processed = 1;
    state.runState = kBatchClose;
    return result;
}

int16_t Close(BatchService& service) {
    BatchState& state = service.state;
    SetProgressStatusText(service, service.ids.closingKey);
    // With no document there is nothing to close or wait for.
    if (state.openedDocument.IsNil()) {
        state.runState = kBatchAdvance;
        return 0;
    }
    StartWaiting(state, kBatchAwaitClose);
    SetGlobalErrorCode(kSuccess);
    SDKLayoutHelper helper;
    // The result does not affect the state: whether the document has really closed is decided by
    // CheckWaits. openedDocument is kept, since both CheckWaits and Advance still read it.
    return static_cast<int16_t>(helper.CloseDocument(state.openedDocument, kNoWindowFlags));
}

void Advance(BatchService& service) {
    BatchState& state = service.state;
    state.currentIndex += 1;
    const std::size_t count = state.fileList.size();
    std::size_t processed = 0;
    for (const BatchFileEntry& entry : state.fileList) processed += entry.processed == 1 ? 1 : 0;
    // Counts marked entries instead of using the index, so entries added during the run lower the
    // figure: 3 of 8 give 300 / 8 = 37, rounded down. An empty list gives 0 and avoids dividing by
    // zero.
    state.percentDone = count ? static_cast<int32_t>(processed * 100 / count) : 0;
    // The reference outlives the closed document until OpenNext resets it; here it only tells a
    // completed entry from one that had no document.
    const bool opened = !state.openedDocument.IsNil();
    SetProgressStatusText(service, opened ? service.ids.completedKey : service.ids.skippedKey);
    state.runState = static_cast<std::size_t>(state.currentIndex) < count ? kBatchOpenNext : kBatchFinished;
}

// A wait that has gone on too long: the run goes on with what it has.
void CheckWaits(BatchService& service) {
    BatchState& state = service.state;
    if (state.runState == kBatchAwaitOpen && WaitedTooLong(state)) {
        Log(service, "Batch: no after-open signal for " + state.currentFile.GetPath() + "; going on");
        if (state.openedDocument.IsNil()) SetOverride(service, nullptr);
        state.runState = kBatchHandOver;
    } else if (state.runState == kBatchAwaitClose) {
        // A close is polled on each step and needs no signal; the time limit matters only while
        // the document is still listed.
        if (!IsDocumentOpen(state.openedDocument)) {
            state.runState = kBatchAdvance;
        } else if (WaitedTooLong(state)) {
            Log(service, "Batch: " + state.currentFile.GetPath() + " did not close in time; going on");
            state.runState = kBatchAdvance;
        }
    }
}

}  // namespace

// Does the work of one state and returns, so the caller has to keep calling to move the run along.
// An entry passes through open, wait, hand over, close, wait and advance; without a document both
// waits are left out. Only the open, hand-over and close steps can return a non-zero result.
int16_t RunBatchStateStep(BatchService& service) {
    BatchState& state = service.state;
    switch (state.runState) {
        case kBatchBegun:
            // Clears marks left by an earlier run over the same list, which Advance would
            // otherwise count as done.
            for (BatchFileEntry& entry : state.fileList) entry.processed = 0;
            state.currentIndex = 0;
            state.runState = kBatchOpenNext;
            return 0;
        case kBatchOpenNext:
            return OpenNext(service);
        case kBatchAwaitOpen:
        case kBatchAwaitClose:
            CheckWaits(service);
            return 0;
        case kBatchHandOver:
            return HandOver(service);
        case kBatchClose:
            return Close(service);
        case kBatchAdvance:
            Advance(service);
            return 0;
        case kBatchFinished:
            // The state stays kBatchFinished, so further calls change nothing more.
            state.currentIndex = -1;
            return 0;
        default:  // idle, or the callback running
            return 0;
    }
}
