/*
 * Gives a client plug-in access to the shared batch state: who the client is, which files are
 * listed and how far the run has come. A client registers with SetClient, fills the list through
 * the dialog, then calls BeginBatch, RunBatchStep repeatedly and EndBatch. BeginBatch accepts only
 * the registered client. Lookups by index return 1 for an index outside the list and leave their
 * outputs untouched; output pointers may be null.
 */
#include "batch/BNXBatchProcessor.h"

#include "FileUtils.h"
#include "batch/BNXBatProcEditListDialog.h"
#include "batch/BNXBatProcProgressDialog.h"

namespace {

// The negative test comes first because the cast would turn -1 into a huge unsigned number. It
// also covers the current index, which is -1 after EndBatch.
bool Inside(const BatchFileList& list, int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

PMString NameOf(const IDFile& file) {
    return PMString::FromUTF8(FileUtils::GetFileName(file), nullptr, PMString::kNoTranslate);
}

}  // namespace

// Replaces the previous client without asking; the list and the run state are not touched.
int16_t BNXBatchProcessor::SetClient(PluginID id, const PMString& name) {
    service_.state.clientID = static_cast<int32_t>(id.Get());
    service_.state.clientName = name;
    return 0;
}

int16_t BNXBatchProcessor::ClearClient(PluginID) {
    service_.state.clientID = 0;
    service_.state.clientName = PMString();
    return 0;
}

bool BNXBatchProcessor::IsCurrentClient(PluginID id) const { return static_cast<int32_t>(id.Get()) == service_.state.clientID; }

int16_t BNXBatchProcessor::GetInterfaceVersion(int32_t* out) const {
    if (out) *out = 1;
    return 0;
}

int16_t BNXBatchProcessor::GetClient(PluginID, int32_t* outID, PMString* outName) const {
    if (outID) *outID = service_.state.clientID;
    if (outName) *outName = service_.state.clientName;
    return 0;
}

int16_t BNXBatchProcessor::GetClientName(PluginID, PMString* out) const {
    if (out) *out = service_.state.clientName;
    return 0;
}

int16_t BNXBatchProcessor::GetFileCount(PluginID, int32_t* out) const {
    if (out) *out = static_cast<int32_t>(service_.state.fileList.size());
    return 0;
}

// The outputs are independent, so a caller can pass null for the one it does not need.
int16_t BNXBatchProcessor::GetFileAt(PluginID, int32_t index, int16_t* outProcessed, IDFile* out) const {
    const BatchFileList& list = service_.state.fileList;
    if (!Inside(list, index)) return 1;
    if (outProcessed) *outProcessed = list[index].processed;
    if (out) *out = list[index].file;
    return 0;
}

int16_t BNXBatchProcessor::GetFileNameAt(PluginID, int32_t index, PMString* out) const {
    const BatchFileList& list = service_.state.fileList;
    if (!Inside(list, index)) return 1;
    if (out) *out = NameOf(list[index].file);
    return 0;
}

int16_t BNXBatchProcessor::GetFileOnlyAt(PluginID, int32_t index, IDFile* out) const {
    const BatchFileList& list = service_.state.fileList;
    if (!Inside(list, index)) return 1;
    if (out) *out = list[index].file;
    return 0;
}

int16_t BNXBatchProcessor::GetCurrentIndex(PluginID, int32_t* out) const {
    if (out) *out = service_.state.currentIndex;
    return 0;
}

// Returns 0 even when there is no current file and leaves `out` as it was, whereas GetCurrentFile
// returns 1 in that case.
int16_t BNXBatchProcessor::GetCurrentFileName(PluginID, PMString* out) const {
    const BatchState& state = service_.state;
    if (Inside(state.fileList, state.currentIndex) && out) *out = NameOf(state.fileList[state.currentIndex].file);
    return 0;
}

int16_t BNXBatchProcessor::GetCurrentFile(PluginID, IDFile* out) const {
    const BatchState& state = service_.state;
    if (!Inside(state.fileList, state.currentIndex)) return 1;
    if (out) *out = state.fileList[state.currentIndex].file;
    return 0;
}

// Hands over the live list, which the dialog copies and overwrites on OK. The return value is 0
// for Cancel too.
int16_t BNXBatchProcessor::EditFileList(PluginID) {
    OpenBatchListDialog(service_, &service_.state.fileList);
    return 0;
}

int16_t BNXBatchProcessor::ClearFileList(PluginID) {
    service_.state.fileList.clear();
    return 0;
}

// Takes ownership of the callback. The result is 0 for a refused client as well, so the return
// value does not tell whether the run began.
int16_t BNXBatchProcessor::BeginBatch(PluginID id, int16_t openWindows, int16_t showProgress,
                                      IBNXBatchItemCallback* callback) {
    BatchState& state = service_.state;
    if (static_cast<int32_t>(id.Get()) != state.clientID) {
        // The callback was handed over whatever the answer; a refused one
        // must not leak.
        if (callback != state.callback.get()) delete callback;
        return 0;
    }
    state.openWindows = openWindows;
    state.showProgress = showProgress;
    // A null callback keeps the one from an earlier run. The same pointer must not be passed to
    // reset, which would delete the object and keep its address.
    if (callback && callback != state.callback.get()) state.callback.reset(callback);
    // Status is cleared before the progress update, which may write a pending cancel into it.
    state.status = 0;
    state.percentDone = 0;
    state.runState = kBatchBegun;
    // Percent 0 opens the window if showProgress is set and none is open yet.
    UpdateBatchProgress(service_, PMString(), 0, state.showProgress, &state.status);
    return 0;
}

// `outRunning` describes the run after the step, so the step that ends a run can already report 0.
// The return value is the step's own result.
int16_t BNXBatchProcessor::RunBatchStep(PluginID id, int16_t* outRunning) {
    const int16_t result = RunBatchStateStep(service_);
    if (outRunning) *outRunning = IsBatchRunningFor(id) ? 1 : 0;
    return result;
}

int16_t BNXBatchProcessor::EndBatch(int16_t, int16_t dropCallback, int16_t* outStatus) {
    BatchState& state = service_.state;
    // Must come before the status is handed out: closing the window also copies a last Cancel
    // press into it.
    UpdateBatchProgress(service_, PMString(), -1, state.showProgress, &state.status);
    if (outStatus) *outStatus = state.status;
    // This is what makes IsBatchRunningFor answer false from now on.
    state.currentIndex = -1;
    // With dropCallback 0 the callback is kept, and a following BeginBatch may pass null to use it
    // again.
    if (dropCallback != 0) {
        state.callback.reset();
        state.runState = kBatchIdle;
    }
    return 0;
}

// Another plug-in gets false even while a batch is running, so this does not tell whether the
// processor is free.
bool BNXBatchProcessor::IsBatchRunningFor(PluginID id) const {
    return IsCurrentClient(id) && service_.state.currentIndex != -1;
}
