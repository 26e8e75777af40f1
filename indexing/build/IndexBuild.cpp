/*
 * Carries a build from the user's request to the written index in small idle steps.
 * RunTabulonBuild only stores the choices and sets a flag in BuildState; a later
 * RunIndexBuildIdleStep asks for the output file or the renumber settings and starts the batch.
 * Further steps advance the batch processor, which hands documents to ProcessDocument, and the
 * entries and used pages gather in the shared state. When the processor no longer reports a
 * running batch, FinishBatch writes or reports the result and empties that state.
 */
#include "build/IndexBuild.h"

#include "CAlert.h"
#include "FourCharCode.h"
#include "GlobalErrorCode.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IPageList.h"
#include "ISectionList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "SDKFileSaveChooser.h"
#include "TabulonIDs.h"
#include "alerts/CaretParams.h"
#include "batch/TabulonBatch.h"
#include "build/IndexBuildState.h"
#include "collect/CollectIndexEntries.h"
#include "dialogs/PlugInDialogs.h"
#include "output/IndexWriters.h"
#include "output/TaggedTextFile.h"
#include "prefs/TabulonPrefs.h"
#include "renumber/RenumberDocuments.h"
#include "ui/TabulonDialogData.h"

namespace {

const PluginID kTabulonClient{kTabulonPrefix};

PMString Translated(const char* key) { return PMString(key, PMString::kTranslateDuringCall); }

// Relies on the index types being numbered 0 to 4 without a gap. RenumberDocuments is 6 and falls
// outside, as does the unused 5; a new index type must lie within the range to be collected and
// written.
bool IsIndexOutputType(int32_t type) { return type >= ProductIndex && type <= EntryListings; }

// Only the choice is made here; the file is written after the batch. Cancelling returns false and
// leaves the earlier outputFile in place.
bool ChooseIndexFile() {
    SDKFileSaveChooser chooser;
    chooser.SetTitle(PMString("0x13c700kSaveIndexFileDialogKey"));
    chooser.SetFilename(PMString("0x13c700kIndexFileDefaultNameKey"));
    chooser.AddFilter(MakeFourCharCode("R*ch"), MakeFourCharCode("TEXT"), PMString("txt", PMString::kNoTranslate),
                      PMString("Text Filter", PMString::kNoTranslate));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return false;
    BuildState().outputFile = chooser.GetIDFile();
    return true;
}

// Everything ProcessDocument reads from the state is set before BeginBatch receives the callback.
// Without a processor nothing is changed, and batchRunning stays 0.
void StartBatch() {
    IndexBuildState& state = BuildState();
    InterfacePtr<IBNXBatchProcessor> batch = QueryTabulonBatchProcessor();
    if (!batch) return;
    state.counters.documentNumber = 1;
    state.counters.itemNumber = 1;
    state.batchOutputType = TabulonPrefs().outputType;
    state.batchLayerScope = TabulonPrefs().layerScope;
    // The preference is negative and the argument positive: noDocumentWindows set gives 0, unset
    // gives 1.
    const int16_t windows = TabulonPrefs().noDocumentWindows ? 0 : 1;
    batch->BeginBatch(kTabulonClient, windows, 1, new TabulonProcessDocCallback);
    state.batchRunning = 1;
}

void StartRequestedBuild() {
    IndexBuildState& state = BuildState();
    // Cleared before the dialog opens, so an idle step arriving meanwhile finds no request to
    // start again. Cancelling the dialog therefore drops the request for good.
    state.buildRequested = 0;
    const int32_t type = TabulonPrefs().outputType;
    const bool go = type == RenumberDocuments ? ShowRenumberDialog() == 1 : ChooseIndexFile();
    if (go) StartBatch();
}

const char* CompletionKey(int32_t type) {
    switch (type) {
        case ProductIndex: return "0x13c700kTabulonIndexCompleteMessageKey";
        case MfgIndex: return "0x13c700kTabulonMfgIndexCompleteMessageKey";
        case CombinedIndex: return "0x13c700kTabulonCombinedIndexCompleteMessageKey";
        case SearchKeyIndex: return "0x13c700kTabulonSearchKeyIndexCompleteMessageKey";
        default: return "0x13c700kTabulonEntryListingsCompleteMessageKey";
    }
}

// ProductIndex and SearchKeyIndex share the default writer; they differ earlier, in the flag
// ProcessDocument passes to CollectIndexEntries. The caller takes a negative result as failure.
int32_t WriteIndexOfType(int32_t type, IndexEntryList& entries, const std::string& path) {
    const IndexWriterSettings settings = LoadIndexPrefixes();
    switch (type) {
        case MfgIndex: return WriteMfgIndex(entries, path, settings);
        case CombinedIndex: return WriteCombinedIndex(entries, path, settings);
        case EntryListings: return WriteEntryListings(entries, path);
        default: return WriteLevelIndex(entries, path, settings);
    }
}

void ShowFileError(const char* key, const IDFile& file) {
    PMString message = Translated(key);
    // The path is marked kNoTranslate because it is literal text, not a string key. It fills the
    // ^1 of the message.
    const PMString path(file.GetPath().c_str(), PMString::kNoTranslate);
    ReplaceCaretParamsPM(message, &path, nullptr, nullptr);
    CAlert::ErrorAlert(message);
}

// The end of an index batch that ran to its end: the index is written, and
// only a file written whole is reported as done.
void WriteFinishedIndex(int32_t type) {
    IndexBuildState& state = BuildState();
    if (state.entries.empty()) {
        CAlert::InformationAlert(Translated(kTabulonNoIndexMarkersKey));
        return;
    }
    const std::string path = state.outputFile.GetPath();
    if (WriteIndexOfType(type, state.entries, path) < 0) {
        ShowFileError(kTabulonIndexFileWriteErrorKey, state.outputFile);
        return;
    }
    // Reached only after the index was written. Entry listings are never converted, and a failed
    // conversion replaces the completion message with an error.
    if (type != EntryListings && TabulonPrefs().convertToTaggedText && !ConvertFileToTaggedText(path)) {
        ShowFileError(kTabulonTaggedTextErrorKey, state.outputFile);
        return;
    }
    CAlert::InformationAlert(Translated(CompletionKey(type)));
}

void FinishBatch() {
    IndexBuildState& state = BuildState();
    InterfacePtr<IBNXBatchProcessor> batch = QueryTabulonBatchProcessor();
    int16_t stopped = 0;
    if (batch) batch->EndBatch(0, 1, &stopped);
    // The type comes from the batch's own copy, not from the preferences, which may have been
    // changed since the batch began.
    const int32_t type = state.batchOutputType;
    if (stopped != 0) {
        CAlert::InformationAlert(Translated(kTabulonBuildIndexAbortedKey));
    } else if (IsIndexOutputType(type)) {
        WriteFinishedIndex(type);
    } else if (type == RenumberDocuments) {
        CAlert::InformationAlert(Translated(kTabulonDocumentsRenumberedKey));
    }
    // Done for stopped, empty and failed builds alike, so the next batch starts without old
    // entries or pages. clear alone would keep the vector's capacity; shrink_to_fit asks for that
    // memory back.
    state.entries.clear();
    state.entries.shrink_to_fit();
    state.collisions.Clear();
    state.batchRunning = 0;
}

// Saves the document in place; the host's error code, or 1 when it has no
// file handler or cannot be saved.
int32_t SaveRenumberedDocument(const UIDRef& document) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler(document) : nullptr);
    if (!handler || !handler->CanSave(document)) return 1;
    // Reset first so that an error left by earlier work is not taken for a failure of this save.
    // The code is read again afterwards, because Save may return 0 and still have set it.
    SetGlobalErrorCode(kSuccess);
    const int32_t result = handler->Save(document, 0);
    return result != 0 ? result : GetGlobalErrorCode();
}

PMString DocumentNameOf(const UIDRef& document) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    return doc ? doc->GetDocumentName() : PMString();
}

// Asks whether to go on past a page an earlier document used; true: stop.
bool AskStopAtCollision(const UIDRef& document, int32_t pageNumber, const PMString& pageLabel) {
    const TabulonPrefsRec& prefs = TabulonPrefs();
    PMString message = Translated("0x13c700kTabulonPageCollisionWarning1Key");
    message += DocumentNameOf(document);
    // The exact opposite of byLabel in PageCollisionRuleFromPrefs, so the message names what was
    // compared. With pageSortMode 2 it shows the number, whatever pageLabelMode is; with 1 and 1
    // it shows the label. Change both places together.
    if (prefs.pageSortMode == 2 || prefs.pageLabelMode == 0) {
        message += Translated("0x13c700kTabulonPageCollisionWarning2Key");
        message += PMString::AsNumber(pageNumber);
    } else {
        message += Translated("0x13c700kTabulonPageCollisionWarning3Key");
        message += pageLabel;
    }
    message += Translated("0x13c700kTabulonPageCollisionWarningEndKey");
    const int16_t answer = CAlert::ModalAlert(message, Translated("0x13c700kTabulonPageCollisionWarningButton1Key"),
                                              Translated("0x13c700kTabulonPageCollisionWarningButton2Key"), PMString(),
                                              1, CAlert::kCautionIcon);
    // Only the second button stops the batch.
    return answer == 2;
}

}  // namespace

void RunTabulonBuild() {
    {
        // The inner block releases the front document's interface before the dialog runs.
        InterfacePtr<IDocument> front(GetFrontDocument());
        if (front) {
            CAlert::ErrorAlert(Translated(kTabulonCloseOpenFilesErrorKey));
            return;
        }
    }
    TabulonPrefsRec& prefs = TabulonPrefs();
    // The dialog edits a copy, so cancelling leaves the preferences untouched.
    TabulonDialogData data;
    data.outputType = prefs.outputType;
    data.layerScope = prefs.layerScope;
    if (!RunTabulonBuildDialog(data) || data.cancelled) return;
    prefs.outputType = data.outputType;
    prefs.layerScope = data.layerScope;
    WriteTabulonPrefs();
    // Set last: StartRequestedBuild reads the output type from the preferences, which must already
    // hold the new choice.
    BuildState().buildRequested = 1;
}

// One call does one thing: start, advance or finish. A batch started here gets its first
// RunBatchStep in a later call. If the processor cannot be found, running stays 0 and the batch is
// finished.
void RunIndexBuildIdleStep() {
    IndexBuildState& state = BuildState();
    if (state.batchRunning == 0) {
        if (state.buildRequested != 0) StartRequestedBuild();
        return;
    }
    InterfacePtr<IBNXBatchProcessor> batch = QueryTabulonBatchProcessor();
    int16_t running = 0;
    if (batch) batch->RunBatchStep(kTabulonClient, &running);
    if (running) return;
    FinishBatch();
}

int16_t TabulonProcessDocCallback::ProcessDocument(const IDFile&, const UIDRef& document, int16_t, int16_t* stop) {
    // After a stop the rest of the list comes without documents: there is
    // nothing to check, collect, renumber or save.
    if (document.IsNil()) return 0;
    IndexBuildState& state = BuildState();
    const int32_t type = state.batchOutputType;
    state.currentDocument = document;
    if (IsIndexOutputType(type)) {
        // A stop at a collision skips collection for this document, but entries of earlier ones
        // remain in the state until FinishBatch clears them.
        const int16_t stopHere = CheckPageCollisions(document);
        if (stopHere == 1) {
            if (stop) *stop = 1;
        } else {
            CollectIndexEntries(document, state.entries, type == SearchKeyIndex, false, state.batchLayerScope,
                                state.counters);
        }
        // Raised only after the check and the collection, which both use the current number: pages
        // of the first document are recorded under 1, those of the second under 2.
        state.counters.documentNumber += 1;
        return stopHere;
    }
    if (type == RenumberDocuments) {
        // A section command that fails leaves the numbering as it was; the
        // document is saved all the same and the batch goes on.
        DeleteExtraSections(document);
        RenumberDocumentPages(document, state.counters.documentNumber);
        state.counters.documentNumber += 1;
        const int32_t saved = SaveRenumberedDocument(document);
        if (saved != 0) {
            CAlert::ErrorAlert(Translated(kTabulonDocumentSaveErrorKey));
            if (stop) *stop = 1;
        }
        return static_cast<int16_t>(saved);
    }
    // A type that is neither an index nor renumbering, such as 5, is reported as 1 with the
    // document left alone.
    state.counters.documentNumber += 1;
    return 1;
}

bool IsPageInCollisionList(int32_t pageNumber, const PMString& pageLabel) {
    return BuildState().collisions.Contains(pageNumber, pageLabel, PageCollisionRuleFromPrefs());
}

// Returns 0 when the document has no page list, so collection still goes ahead. On a stop, pages
// recorded before the repeated one stay in the list.
int16_t CheckPageCollisions(const UIDRef& document) {
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(document));
    InterfacePtr<ISectionList> sections(InstantiateAs<ISectionList>(document));
    if (!pages) return 0;
    IndexBuildState& state = BuildState();
    for (int32_t i = 0; i < pages->GetPageCount(); ++i) {
        const UID page = pages->GetNthPageUID(i);
        const int32_t number = sections ? sections->GetPageNumber(page) : 0;
        const PMString label = pages->GetPageString(page, 1, 0, 1);
        if (IsPageInCollisionList(number, label)) {
            if (AskStopAtCollision(document, number, label)) return 1;
            // A page the user lets pass is not added, since a matching record is already there.
            continue;
        }
        state.collisions.Add({state.counters.documentNumber, number, label});
    }
    return 0;
}

// Works on a copy that is written back only on confirmation. StartRequestedBuild starts the batch
// only on 1.
int16_t ShowRenumberDialog() {
    TabulonPrefsRec& prefs = TabulonPrefs();
    RenumDocsDialogData data;
    data.prefix = prefs.renumberPrefix;
    data.startNumber = prefs.renumberStartNumber;
    data.style = prefs.renumberStyle;
    data.deleteSections = prefs.renumberDeleteSections;
    data.startPage = prefs.renumberStartPage;
    data.allDocuments = prefs.renumberStartPageAll;
    if (!RunRenumDocsDialog(data) || data.cancelled) return 0;
    SetTabulonPrefsText(prefs.renumberPrefix, data.prefix);
    prefs.renumberStartNumber = data.startNumber;
    prefs.renumberStyle = data.style;
    prefs.renumberDeleteSections = static_cast<int16_t>(data.deleteSections);
    prefs.renumberStartPage = data.startPage;
    prefs.renumberStartPageAll = data.allDocuments;
    return 1;
}
