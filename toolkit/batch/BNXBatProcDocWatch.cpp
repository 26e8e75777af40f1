/*
 * Moves a running batch from step to step as document signals arrive. The provider names the
 * signals to listen for, and the responder takes the document and file out of each one.
 * RespondToDocumentSignal then decides on the new runState from the batch's own fields and these
 * values alone.
 */
#include "batch/BNXBatProcDocWatch.h"

#include "FileUtils.h"
#include "HostConstants.h"
#include "IDocumentSignalData.h"
#include "ISignalMgr.h"
#include "InterfacePtr.h"

BNXBatProcDocWatchServiceProvider::BNXBatProcDocWatchServiceProvider(IPMUnknown* boss)
    : CServiceProvider(boss, kBeforeNewDocSignal) {}

PMString BNXBatProcDocWatchServiceProvider::GetName() const {
    return PMString("BNXBatProc DocWatch Responder Service", PMString::kNoTranslate);
}

void BNXBatProcDocWatchServiceProvider::GetServiceIDs(K2Vector<ServiceID>& ids) const {
    // Relies on the signal ids being consecutive, both ends included; those without a case below
    // are ignored.
    for (uint32_t id = kBeforeNewDocSignal.Get(); id <= kAfterCloseDocSignal.Get(); ++id) ids.push_back(ServiceID{id});
}

void RespondToDocumentSignal(BatchState& state, uint32_t serviceID, const UIDRef& document, const IDFile& file) {
    if (state.runState == kBatchIdle) return;
    // Without the nil test, a signal that carries no document would match a batch that has none
    // open.
    const bool inHand = !state.openedDocument.IsNil() && document == state.openedDocument;
    switch (serviceID) {
        case kAfterOpenDocSignal.Get():
            // Comparing files keeps another document opened during the wait from being handed
            // over.
            if (state.runState == kBatchAwaitOpen && !file.IsEmpty() && FileUtils::IsEqual(file, state.currentFile))
                state.runState = kBatchHandOver;
            break;
        case kAfterSaveDocSignal.Get():
        case kAfterSaveAsDocSignal.Get():
            if (state.runState == kBatchInCallback && inHand) state.runState = kBatchClose;
            break;
        case kAfterCloseDocSignal.Get():
            // Accepted in any running state, so a document closed without a save also moves the
            // batch on.
            if (inHand) state.runState = kBatchAdvance;
            break;
        default:
            break;
    }
}

void BNXBatProcDocWatchResponder::Respond(ISignalMgr* signal) {
    if (!signal || service_.state.runState == kBatchIdle) return;
    InterfacePtr<IDocumentSignalData> data(signal, IID_IDOCUMENTSIGNALDATA);
    const UIDRef document = data ? data->GetDocument() : UIDRef();
    const IDFile file = data ? data->GetFile() : IDFile();
    RespondToDocumentSignal(service_.state, signal->GetServiceID().Get(), document, file);
}
