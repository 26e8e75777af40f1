// The merge plug-in's document watch: a responder to the host's document
// signals and an observer of the application's document list.
//
// The responder stores the current record definition with a document
// before it is saved or closed, reloads it after an open or revert, keeps
// the data preview's document from being saved or reverted during the
// print simulation, and completes the driver request that waits for a save
// or close of its own document. The observer makes the front document's
// record definition current when the front document changes; it is
// attached while documents are open.
#include "CObserver.h"
#include "CResponder.h"
#include "CServiceProvider.h"
#include "GlobalErrorCode.h"
#include "HostConstants.h"
#include "IApplication.h"
#include "IDocumentList.h"
#include "IDocumentSignalData.h"
#include "ISession.h"
#include "ISignalMgr.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PlugInRegistration.h"
#include "alerts/Alerts.h"
#include "core/docwatch/DocWatchState.h"
#include "core/docwatch/FrontDocumentDefinition.h"
#include "core/prefs/AppPrefs.h"
#include "engine/bus/out/AwaitedSignal.h"
#include "engine/state/VNCVMergeState.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/utilities/DocumentFileOverride.h"

namespace {

// The observer is built with this ID and the responder looks it up by the same one, so both must
// use this constant.
constexpr PMIID kDocWatchObserverIID{0x1B9C00};

class VNCVDocWatchServiceProvider : public CServiceProvider {
public:
    explicit VNCVDocWatchServiceProvider(IPMUnknown* boss) : CServiceProvider(boss) {
        // Collects every service ID from the first signal to the last, which relies on the host
        // numbering them consecutively. Signals in the range that the responder has no case for
        // end in its default branch.
        for (uint32_t id = kBeforeNewDocSignal.Get(); id <= kAfterCloseDocSignal.Get(); ++id)
            ids_.push_back(ServiceID{id});
    }
    PMString GetName() const override { return PMString("VNCV DocWatch Responder Service", PMString::kNoTranslate); }
    // The single-ID question is answered with the before-new signal; GetServiceIDs gives the full
    // list.
    ServiceID GetServiceID() const override { return ids_.front(); }
    bool IsDefaultServiceProvider() const override { return false; }
    InstantiationPolicy GetInstantiationPolicy() const override { return kInstancePerSession; }
    bool HasMultipleIDs() const override { return true; }
    void GetServiceIDs(K2Vector<ServiceID>& ids) const override { ids.insert(ids.end(), ids_.begin(), ids_.end()); }

private:
    K2Vector<ServiceID> ids_;
};

// Changes to the document list are observed on the application's subject, so attaching and
// detaching must both go through here.
InterfacePtr<ISubject> DocumentListSubject() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    return InterfacePtr<ISubject>(app, IID_ISUBJECT);
}

int32_t OpenDocumentCount() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
    return list ? list->GetDocCount() : 0;
}

class VNCVDocWatchObserver : public CObserver {
public:
    explicit VNCVDocWatchObserver(IPMUnknown* boss) : CObserver(boss, kDocWatchObserverIID) {}

    void Update(MessageID change, ISubject*, ProtocolID protocol, IPMUnknown*) override {
        const UIDRef front = FrontDocumentRef();
        // This comes before the message filter, so any update that arrives closes a preview whose
        // document is no longer in front, even during a merge.
        if (DataPreviewShown() && front != DataPreviewDocument) CloseDataPreview();
        if (change != kDocumentListChangedMessage || protocol != kDocumentListProtocol) return;
        // A running merge or batch keeps its current definition. A nil front document is left to
        // the after-close signal, which clears the settings copy.
        if (MergeState.mergingFlag != 0 || MergeState.batchFlag != 0 || front.IsNil()) return;
        FrontDocumentDefinition(front);
    }
    void AutoAttach() override {
        CObserver::AutoAttach();
        // Keeps the observer from attaching twice: with a count of 1 it attaches, and with 2 or
        // more it returns, since the call for the first document has done it.
        if (OpenDocumentCount() > 1) return;
        AttachTo(DocumentListSubject(), kDocumentListProtocol);
    }
    void AutoDetach() override {
        CObserver::AutoDetach();
        // The mirror of AutoAttach: while even one document remains open the attachment must stay,
        // so only a count of 0 detaches.
        if (OpenDocumentCount() > 0) return;
        DetachFrom(DocumentListSubject(), kDocumentListProtocol);
    }
};

// Only a current definition can be stored with a document; without one
// the document is left as it is.
void StoreDefinitionWith(const UIDRef& document) {
    if (GetCurrentRecordDefinitionName()[0] != 0) SaveRecordDefinitionWithDocument(document);
}

// Refused during the print simulation: the host abandons the operation.
void GuardPreviewDocument(const UIDRef& document, const char* alertKey) {
    // All three must hold to refuse: the signal is for the preview's own document, the simulation
    // preference is on, and the preview is open and not already closing.
    if (document != DataPreviewDocument || AppPrefs().printSimulation == 0 || !DataPreviewShown()) return;
    ShowErrorAlertCStr(alertKey);
    SetGlobalErrorCode(kFailure);
}

class VNCVDocWatchResponder : public CResponder {
public:
    using CResponder::CResponder;

    void Respond(ISignalMgr* signal) override {
        if (!signal) return;
        InterfacePtr<IDocumentSignalData> data(signal, IID_IDOCUMENTSIGNALDATA);
        // A signal without document data yields a nil reference and an empty file, which the cases
        // below then pass on.
        const UIDRef document = data ? data->GetDocument() : UIDRef();
        const IDFile file = data ? data->GetFile() : IDFile();
        switch (signal->GetServiceID().Get()) {
            case kBeforeNewDocSignal.Get():
                // A new document closes the preview whichever document it shows.
                if (DataPreviewShown()) CloseDataPreview();
                break;
            case kAfterNewDocSignal.Get():
                // A new document takes on the definition that is current at its creation.
                StoreDefinitionWith(document);
                Observer([](IObserver* o) { o->AutoAttach(); });
                break;
            case kAfterOpenDocSignal.Get():
                // Raised for every opened document, whether or not its definition is reloaded
                // below.
                RefreshRequestFlag = 1;
                Observer([](IObserver* o) { o->AutoAttach(); });
                // The override is cleared only in this branch, so opening a document that does not
                // match leaves it in place for a later one.
                if (IsDocumentFileSame(document)) {
                    ReloadWithDocumentRulePreferences(document);
                    ClearDocumentFileOverride();
                }
                break;
            case kBeforeSaveDocSignal.Get():
            case kBeforeSaveAsDocSignal.Get():
                GuardPreviewDocument(document, "0x1B9D00kVNCVDataPreviewSaveDocErrorKey");
                StoreDefinitionWith(document);
                break;
            case kAfterSaveDocSignal.Get():
            case kAfterSaveAsDocSignal.Get():
                // Save and Save As both complete a waiting driver request, and the file is passed
                // along with the document.
                CompleteOnDocumentSignal(document, file);
                break;
            case kBeforeSaveACopyDocSignal.Get():
                // Saving a copy only stores the definition: the preview check is not made for it.
                StoreDefinitionWith(document);
                break;
            case kBeforeRevertDocSignal.Get():
                GuardPreviewDocument(document, "0x1B9D00kVNCVDataPreviewRevertDocErrorKey");
                break;
            case kAfterRevertDocSignal.Get():
                // The reverted contents may name a different definition than the one now loaded,
                // so the document rule runs again.
                ReloadWithDocumentRulePreferences(document);
                break;
            case kBeforeCloseDocSignal.Get():
                // Tests DataPreviewOpen rather than DataPreviewShown, so a preview that is already
                // closing gets the call as well.
                if (document == DataPreviewDocument && DataPreviewOpen != 0) CloseDataPreview();
                break;
            case kAfterCloseDocSignal.Get():
                // After the last document closes the front reference is nil, and this call clears
                // the settings copy. Unlike the observer it checks only the merging flag, so it
                // also runs during a batch.
                if (MergeState.mergingFlag == 0) FrontDocumentDefinition(FrontDocumentRef());
                CompleteOnDocumentSignal(document, file);
                // Called on every close, but the observer itself lets go of the list only when no
                // document is left.
                Observer([](IObserver* o) { o->AutoDetach(); });
                break;
            default:
                break;
        }
    }

private:
    template <class F>
    void Observer(F&& act) {
        // The observer is looked up on the responder's own object, so the two implementations have
        // to sit on the same boss; without it the call does nothing.
        InterfacePtr<IObserver> observer(this, kDocWatchObserverIID);
        if (observer) act(observer.get());
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(VNCVDocWatchServiceProvider, 0x1B9C02);
REGISTER_IMPLEMENTATION(VNCVDocWatchResponder, 0x1B9C03);
REGISTER_IMPLEMENTATION(VNCVDocWatchObserver, 0x1B9C04);
