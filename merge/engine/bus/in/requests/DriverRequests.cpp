/*
 * Carries a driver's job through its document steps: check resources, save the source, save a
 * working copy, close it, open it again and finally reopen the source. Each handler first drops a
 * wait left from an earlier request, then either arms a new wait for the host's signal or
 * completes the request itself. The steps share MergeState.workingDocument, the files kept in
 * WorkingCopy() and the merge tables, which are snapshotted when the working copy is saved and
 * restored when it is opened. The source's file and window state must therefore be recorded by the
 * check step before the reopen step can use them.
 */
#include "engine/bus/in/requests/DriverRequests.h"

#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentFontList.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "bus/ModuleCodes.h"
#include "core/prefs/AppPrefs.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/DriverCalls.h"
#include "engine/run/prepare/MergeParameters.h"
#include "engine/bus/out/AwaitedSignal.h"
#include "engine/bus/in/requests/DocumentFontsCopy.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/state/VNCVMergeState.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/MergeResultKinds.h"

namespace {

// Gives an empty pointer for a null or nil reference as well as for one that is no document, so
// callers need only one test.
InterfacePtr<IDocument> DocumentOf(const UIDRef* ref) {
    if (!ref || ref->IsNil()) return {};
    return InterfacePtr<IDocument>(InstantiateAs<IDocument>(*ref));
}

// Only the fonts the host reports missing are resource problems; a font in
// use that is installed is none.
void AddMissingFonts(IDocument* document) {
    InterfacePtr<IDocumentFontList> fonts(document, IID_IDOCUMENTFONTLIST);
    if (!fonts) return;
    // The list is refreshed before it is counted, so the loop sees the document's present fonts.
    // Entries are appended; emptying the list is left to HandleBeginOutputJob.
    fonts->Refresh();
    for (int32_t i = 0; i < fonts->GetMissingFontCount(); ++i) {
        VNCVTextProblem entry;
        entry.name = fonts->GetMissingFontFamilyName(i);
        entry.valueA = fonts->GetMissingFontStatus(i);
        MergeState.missingGraphicFonts.push_back(entry);
    }
}

}  // namespace

int16_t CheckDocumentResources(const UIDRef& document, bool countPass, bool textOptionGiven) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return 1;
    const DriverRequestHooks& hooks = RequestHooks();
    // A hook that is not installed counts as a walk that worked. A non-zero status returns here,
    // before fonts or links are looked at, so the caller must not read the counts after a failure.
    const int16_t walked = hooks.checkResources ? hooks.checkResources(document, countPass, textOptionGiven) : 0;
    if (walked != 0) return walked;
    VNCVMergeState& s = MergeState;
    AddMissingFonts(doc.get());
    // Both counts are zeroed before the hook gets their addresses; without the hook they stay 0
    // and give no reason for an alert.
    s.checkedItemCount = s.linkedItemCount = 0;
    if (hooks.countGraphicLinks) hooks.countGraphicLinks(document, &s.checkedItemCount, &s.linkedItemCount);
    return 0;
}

// Checks the document, hands the results to the caller's outputs and may ask the user whether to
// go on. The answer travels as the first value of the completion, 1 for stop, beside EngineStatus.
// A missing document or a failed check skips the outputs and the alert, but the request is still
// completed.
int16_t HandleBeginOutputJob(const MergeBusCall& call) {
    StopAwaitingDocumentSignal();
    VNCVMergeState& s = MergeState;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    uint8_t stop = 0;
    InterfacePtr<IDocument> document = DocumentOf(call.ArgAs<UIDRef>(1));
    if (document) {
        const UIDRef ref = *call.ArgAs<UIDRef>(1);
        // A missing a5 counts as 1, so the preference alone then decides about the counting walk.
        const bool countPass = prefs.showProgress != 0 && call.ValueOf<uint8_t>(5, 1) != 0;
        if (CheckDocumentResources(ref, countPass, call.Arg(6) != nullptr) == 0) {
            int32_t checked = 0, linked = 0;
            // The counts stay 0 unless both the preference and a7 (1 when missing) allow them,
            // which keeps them out of the alert decision below.
            if (prefs.useItemCheckCounts != 0 && call.ValueOf<uint8_t>(7, 1) != 0) {
                checked = s.checkedItemCount;
                linked = s.linkedItemCount;
            }
            if (auto* out = call.ArgAs<uint8_t>(6)) *out = s.reportFlag;
            // Arguments 8 to 10 map to frameFlags 0 to 2; a9, for instance, receives
            // frameFlags[1].
            for (int k = 8; k <= 10; ++k)
                if (auto* out = call.ArgAs<uint8_t>(k)) *out = MergeParameters().frameFlags[k - 8];
            const ModuleCode sender = call.reply->senderCode;
            const bool fromOPS = sender == kCodeOPSDriver;
            const bool fromPDFKind = sender == kCodePPMLDriver || sender == MakeModuleCode("ZVQh");
            const bool files = !s.linkedFileProblems.empty(), overset = !s.oversetTextFrames.empty();
            const bool fonts = !s.missingGraphicFonts.empty();
            // Each count matters only to certain senders. With checked = 3 and linked = 0, a
            // kCodeOPSDriver sender has a reason for the alert, while a kCodePPMLDriver sender has
            // none unless files, overset or fonts supply one.
            const bool opsChecked = checked != 0 && fromOPS, pdfLinked = linked != 0 && fromPDFKind;
            const bool reason = files || overset || fonts || opsChecked || pdfLinked;
            // The alert is reached only when flag 0 is set and there is a reason; otherwise stop
            // remains 0 and the job goes on without a question.
            if (call.Flag(0) != 0 && reason &&
                ShowLinkErrorAlert(sender, files, overset, fonts, opsChecked, pdfLinked) == 1)
                stop = 1;
        }
        // The findings are dropped even after a failed check, since the lists are appended to and
        // would otherwise carry over into the next document's check.
        s.linkedFileProblems.clear();
        s.oversetTextFrames.clear();
        s.missingGraphicFonts.clear();
        s.checkedItemCount = s.linkedItemCount = 0;
    }
    CompleteRequest(stop, EngineStatus);
    return 0;
}

// Records where the source lives, then saves it if needed. A save that works is completed later by
// the document's signal; the other paths complete the request here.
int16_t HandleCheckMergeDocument(const MergeBusCall& call) {
    StopAwaitingDocumentSignal();
    InterfacePtr<IDocument> document = DocumentOf(call.ArgAs<UIDRef>(1));
    // Without a document the driver would wait for ever: it learns at once.
    if (!document) return FailRequest(kSaveSourceFailed);
    const UIDRef ref = *call.ArgAs<UIDRef>(1);
    // The working copy and the reopen at the job's end need the document's
    // file: without one the request fails before anything is completed.
    WorkingCopyState& copy = WorkingCopy();
    // HandleReopenSourceDocument reads both values at the end of the job, so they are taken now,
    // while the source is still open.
    copy.sourceFile = document->GetDocumentFile();
    copy.sourceShown = document->IsShownInWindow();
    if (copy.sourceFile.IsEmpty()) return FailRequest(kSaveSourceFailed);
    // Under automation the document is saved even when it is unmodified; otherwise only changes
    // lead to a save.
    const bool mustSave = BusJobFlags.automation != 0 || document->IsModified();
    if (mustSave) {
        InterfacePtr<IDocFileHandler> handler = DocumentFileHandler(ref);
        // The wait is armed before Save is called, so that a signal raised while the save is
        // running already finds it.
        AwaitDocumentSignal(ref, document->GetDocumentFile());
        // A missing handler and a document that cannot be saved both become result 1 and take the
        // same failure path as a failed save.
        const int32_t result = handler && handler->CanSave(ref) ? handler->Save(ref, 0) : 1;
        if (result != 0) return FailRequest(kSaveSourceFailed);
    } else {
        // Nothing to save: no signal will come.
        CompleteRequest(0, 0);
    }
    return 0;
}

// Saves the document as the working copy and then snapshots the merge tables, which
// HandleOpenMergeDocument restores.
int16_t HandlePrepareDocumentResources(const MergeBusCall& call) {
    StopAwaitingDocumentSignal();
    const UIDRef* ref = call.ArgAs<UIDRef>(1);
    InterfacePtr<IDocument> document = DocumentOf(ref);
    if (!document) return FailRequest(kSaveWorkingCopyFailed);
    // The fonts folder is copied before the working copy is saved, so the file passed on is the
    // one the document has at this point.
    if (call.Flag(0) != 0 && AppPrefs().closeOption != 0) CopyDocumentFontsFolder(document->GetDocumentFile());
    if (SaveWorkingCopy(*ref) != 0) return 0;
    const int16_t snapshot = SnapshotMergeTables();
    // A failed snapshot is only noted in EngineStatus. A snapshot that worked does not overwrite
    // an error already standing there.
    if (snapshot != 0) EngineStatus = snapshot;
    return 0;
}

// Closes the document held in MergeState, not one named by the caller: a1 is only an output, set
// to nil once the working copy is gone.
int16_t HandleCloseMergeDocument(const MergeBusCall& call) {
    StopAwaitingDocumentSignal();
    UIDRef* out = call.ArgAs<UIDRef>(1);
    VNCVMergeState& s = MergeState;
    InterfacePtr<IDocument> working = DocumentOf(&s.workingDocument);
    // With no working copy open there is nothing to wait for, so a stale reference is cleared and
    // the request is completed at once.
    if (!working) {
        s.workingDocument = UIDRef();
        if (out) *out = UIDRef();
        CompleteRequest(0, EngineStatus);
        return 0;
    }
    // The interface is released before the close, so this handler holds no pointer into a document
    // that is going away.
    working.reset();
    const UIDRef ref = s.workingDocument;
    AwaitDocumentSignal(ref, IDFile());
    if (CloseDocument(ref) != 0) return FailRequest(kCloseWorkingCopyFailed);
    // The reference is cleared only after the close was accepted; after a failure it still names
    // the open document, so another close request can find it.
    s.workingDocument = UIDRef();
    if (out) *out = UIDRef();
    return 0;
}

int16_t HandleOpenMergeDocument(const MergeBusCall& call) {
    StopAwaitingDocumentSignal();
    VNCVMergeState& s = MergeState;
    // A working copy that is already open is kept: it is not opened twice and the merge tables are
    // not restored over their present contents.
    if (InterfacePtr<IDocument> working = DocumentOf(&s.workingDocument)) {
        CompleteRequest(0, EngineStatus);
        return 0;
    }
    UIDRef opened;
    // The second argument asks for a window, so hideWorkingCopy is passed inverted.
    if (OpenDocumentFile(WorkingCopy().workingCopyFile, AppPrefs().hideWorkingCopy == 0, &opened) != 0)
        return FailRequest(kOpenWorkingCopyFailed);
    if (auto* out = call.ArgAs<UIDRef>(1)) *out = opened;
    s.workingDocument = opened;
    const int16_t restored = RestoreMergeTables();
    // A failed restore leaves the document open and recorded, so it can still be closed; the
    // failure shows in EngineStatus and as -1 in the completion.
    if (restored != 0) EngineStatus = restored;
    // The host sends no signal the watch completes an open with.
    CompleteRequest(0, restored != 0 ? -1 : 0);
    return 0;
}

// Opens the file recorded by HandleCheckMergeDocument, with a window only if the source had one
// then. A successful open completes with 0, not with EngineStatus, so an earlier error of the job
// is not reported again here.
int16_t HandleReopenSourceDocument(const MergeBusCall& call) {
    StopAwaitingDocumentSignal();
    UIDRef opened;
    if (OpenDocumentFile(WorkingCopy().sourceFile, WorkingCopy().sourceShown, &opened) != 0)
        return FailRequest(kReopenSourceFailed);
    if (auto* out = call.ArgAs<UIDRef>(1)) *out = opened;
    CompleteRequest(0, 0);
    return 0;
}
