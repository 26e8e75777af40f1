// The pass itself: selector 571's entry, the order of the steps, and the
// pre-rendering of the pages run by run.
#include <string>

#include "CAlert.h"
#include "GlobalErrorCode.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "PruvoIDs.h"
#include "UIDList.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/PruvoCalls.h"
#include "bus/wire/OptimizeDocumentArgs.h"
#include "core/PruvoGlobals.h"
#include "engine/PruvoEngine.h"
#include "items/PruvoPageItems.h"
#include "items/PruvoRectRecord.h"
#include "items/PruvoRunExport.h"
#include "system/AbortableSequence.h"
#include "ui/PruvoProgress.h"

namespace {

// Where a pass's alerts go while it runs.
struct PruvoAlertRoute {
    bool quiet = false;
    ModuleReplyRecord* reply = nullptr;
};

PruvoAlertRoute& AlertRoute() {
    static PruvoAlertRoute route;
    return route;
}

// The route is a function static that outlives the call, so the destructor empties it on each
// return; otherwise a later message could be written through a reply pointer that is no longer
// valid.
struct PruvoAlertScope {
    PruvoAlertScope(bool quiet, ModuleReplyRecord* reply) { AlertRoute() = {quiet, reply}; }
    ~PruvoAlertScope() { AlertRoute() = {}; }
};

// The pass's own state between its steps.
struct PruvoPassState {
    std::string stem;
    std::string folder;
    int32_t counter = 1;
};

// One state shared by OptimizeDocument, which fills it anew for each pass, and PrerenderOnePage,
// which has the EPS file names made from it.
PruvoPassState& PassState() {
    static PruvoPassState state;
    return state;
}

// Hands over the cancel byte's address, so that the progress display can set the byte that the
// loops of the pass test.
void ShowPruvoProgress(const PMString& text, int32_t value) {
    PruvoGlobals& g = Pruvo();
    RunPruvoProgress(1, text, value, g.settings.showProgress, 0, &g.cancel);
}

// The message's last sentence holds because a non-zero result makes OptimizeDocumentInSequence
// abort the sequence; call this just on paths that then answer an error.
void CommandFailed(const UIDRef& document, const std::string& what) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    const std::string name = doc ? doc->GetDocumentName().GetUTF8String() : std::string();
    const std::string text = "The static content of \"" + name + "\" could not be pre-rendered: " + what +
                             ". The document is left as it was before.";
    PruvoPassAlert(PMString::FromUTF8(text, nullptr, PMString::kNoTranslate));
}

void ReadSettings(const ModuleArgsRecord& args) {
    OptimizerJobSettings& s = Pruvo().settings;
    s.flagA = args.flag[0];
    s.flagB = args.flag[1];
    s.flagC = args.flag[2];
    s.flagD = args.flag[3];
    s.exportOption1 = OptimizeArgsOption(args, kOptimizeOption1At);
    s.exportOption2 = OptimizeArgsOption(args, kOptimizeOption2At);
    s.mode = args.num[0];
    s.marginTop = args.num[1];
    s.marginLeft = args.num[2];
    s.marginBottom = args.num[3];
    s.marginRight = OptimizeArgsRightMargin(args);
    // An empty name keeps the preset already in force, from an earlier call or the start-up reset.
    if (args.text1[0] != 0) std::copy(std::begin(args.text1), std::end(args.text1), s.presetName);
    s.showProgress = 1;
}

void WriteOutcome(ModuleReplyRecord* reply, int32_t outcome) {
    if (reply) std::memcpy(reply, &outcome, sizeof outcome);
}

}  // namespace

// The reply's text is length-prefixed and a zero length byte means that it is still free, so the
// caller must hand in a reply with that byte cleared. In a quiet pass without a reply the message
// is dropped.
void PruvoPassAlert(const PMString& message) {
    const PruvoAlertRoute& route = AlertRoute();
    if (!route.quiet) {
        CAlert::ErrorAlert(message);
        return;
    }
    if (!route.reply) return;
    // The first message tells the job's log why the pass failed.
    uint8_t* text = reinterpret_cast<uint8_t*>(route.reply) + kOptimizeReplyTextAt;
    if (text[0] != 0) return;
    PMString translated = message;
    translated.Translate();
    const std::string bytes = translated.GetPlatformString();
    // One byte holds the length, so a text of 300 bytes is cut to 255; no terminator follows.
    text[0] = static_cast<uint8_t>(std::min<std::size_t>(bytes.size(), 255));
    std::memcpy(text + 1, bytes.data(), text[0]);
}

void OptimizeDocumentInSequence(const ModuleArgsRecord* args, ModuleReplyRecord* reply) {
    if (!args) {
        WriteOutcome(reply, -1);
        return;
    }
    ReadSettings(*args);
    // The settings are already taken over at this point, so a call with mode 0 changes them and
    // leaves the document alone.
    const int32_t mode = Pruvo().settings.mode;
    if (mode == 0) {
        WriteOutcome(reply, 0);
        return;
    }
    const auto* ref = static_cast<const UIDRef*>(args->param[0]);
    InterfacePtr<IDocument> doc(ref ? InstantiateAs<IDocument>(*ref) : nullptr);
    if (!doc) {
        WriteOutcome(reply, -1);
        return;
    }
    // An automated job that asked for no alerts gets their texts in its
    // reply instead of a dialog nobody answers.
    const PruvoAlertScope alerts(args->flag[2] != 0 && args->flag[3] == 0, reply);
    AbortableSequence sequence(PMString(kPruvoSequenceNameKey, PMString::kTranslateDuringCall));
    if (!sequence.Open()) {
        PruvoPassAlert(PMString(kPruvoSequenceFailedKey));
        WriteOutcome(reply, -1);
        return;
    }
    const int32_t result = OptimizeDocument(*ref, mode);
    // Read after the pass, because OptimizeDocument clears the byte at its start; the caller may
    // pass a null pointer here.
    if (auto* stop = static_cast<uint8_t*>(args->param[1])) *stop = Pruvo().cancel;
    WriteOutcome(reply, result);
    // A cancel keeps what was replaced (one undo step takes it back); a
    // failure anywhere takes back everything.
    if (result == 0)
        sequence.Keep();
    else
        sequence.Abort();
}

// The steps form one else-if chain in place of early returns, so that whichever step ends it, the
// export preferences saved at the top are restored at the bottom. Steps without a result, such as
// RelinkBarcodeGraphics, run through the comma operator inside a condition; relinking therefore
// also happens in mode 1, where the master copies are skipped.
int32_t OptimizeDocument(const UIDRef& document, int32_t mode) {
    PruvoGlobals& g = Pruvo();
    g.cancel = 0;
    SaveExportPreferences();
    PruvoPassState& pass = PassState();
    pass.counter = 1;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    pass.stem = MakeDocumentStem(doc ? doc->GetDocumentName().GetUTF8String() : std::string());
    pass.folder = OptimizerFileFolder(document);
    ShowPruvoProgress(GetProgressStepText(3), 0);

    int32_t result = 0;
    std::vector<MasterCopy> copies;
    UID layer = kInvalidUID;
    // The page count for PrerenderPages is taken after the copies are made, so the copies' pages
    // are pre-rendered like document pages. A cancel between two items there is no error, so the
    // chain goes on to MoveCopiesBackToMasters and the copy spreads do not stay behind.
    const bool masters = mode != 1;
    if ((result = UnlockDocumentLayers(document)) != 0) {
        CommandFailed(document, "a locked layer could not be unlocked");
    } else if (DeleteTessaryItems(document, &g.cancel), g.cancel != 0) {
        // Cancelled in the merge plug-in's walk.
    } else if (UngroupVariableGroups(document, mode), mode == 4) {
    } else if ((result = CreateMergeLayer(document, &layer)) != 0) {
    } else if (RelinkBarcodeGraphics(document), masters && (result = PrepareMasterSpreadCopies(document, &copies)) != 0) {
        CommandFailed(document, "a master spread could not be copied");
    } else if ((result = MoveItemsToLayer(document, layer)) != 0) {
        CommandFailed(document, "the items could not be moved onto the layer \"_Corvane_\"");
    } else if ((result = PrerenderPages(document, kPruvoDocumentPages, GetDocumentPageCount(document), layer)) != 0) {
    } else if (masters && (result = MoveCopiesBackToMasters(document, copies)) != 0) {
        CommandFailed(document, "the pre-rendered master pages could not be brought back");
    }
    ShowPruvoProgress(PMString(), -1);
    g.busy = g.cancel != 0 ? 27 : 0;
    RestoreExportPreferences();
    return result;
}

PMString GetProgressStepText(int32_t step) {
    if (step < 1 || step > 4) return PMString();
    // Step 3, for example, gives the key "0x11b800kPruvoMsgStr3Key".
    const std::string key = "0x11b800kPruvoMsgStr" + std::to_string(step) + "Key";
    return PMString(key.c_str(), PMString::kTranslateDuringCall);
}

namespace {

// One page: its runs exported and replaced; the exported items appended.
int32_t PrerenderOnePage(const UIDRef& document, int32_t pageKind, int32_t page, UID layer, int32_t total,
                         int32_t* seen, UIDList* exported) {
    PruvoGlobals& g = Pruvo();
    PruvoPassState& pass = PassState();
    IDataBase* db = document.GetDataBase();
    int32_t error = PrepareExportPreferences(page);
    if (error != 0) {
        CommandFailed(document, "the export preferences of page " + std::to_string(page + 1) + " could not be set");
        return error;
    }
    UIDList items(db);
    CollectPageItems(document, page, &items, nullptr, pageKind, 0, layer);
    // run gathers the static items for the next file; deferred holds what must stay above that
    // file's frame and waits for the next round.
    UIDList run(db), deferred(db);
    bool variableSeen = false;
    UIDRef anchor;
    // Example, bottom to top: static A, variable B over A, static C over B, static D apart. Round
    // one puts A and D into run, makes B the anchor and defers B and C; the frame goes behind B.
    // Round two starts with an empty run, so B stays live and C alone is exported. The deferred
    // list begins with its anchor, which the next round drops in this way, so each round has fewer
    // items and the loop ends.
    for (;;) {
        for (int32_t i = 0; i < items.Length() && g.cancel == 0; ++i) {
            const UIDRef item = items.GetRef(i);
            const bool variable = IsItemVariable(item) || HasItemLinks(item);
            if (!variable) {
                (IntersectsAny(item, deferred) ? deferred : run).Append(item);
            } else if (variableSeen) {
                deferred.Append(item);
            } else if (!run.IsEmpty() && IntersectsAny(item, run)) {
                // The first variable item that meets the run becomes the anchor. One met earlier
                // that touches nothing in the run goes into neither list: it stays live where it
                // is.
                deferred.Append(item);
                variableSeen = true;
                anchor = item;
            }
            ++*seen;
            ShowPruvoProgress(GetProgressStepText(pageKind == kPruvoMasterPages ? 4 : 3),
                              total == 0 ? 100 : *seen * 100 / total);
        }
        // A cancel drops the run gathered so far: its items stay live, as they are neither
        // exported nor listed for deletion.
        if (run.IsEmpty() || g.cancel != 0) return 0;
        const std::string file = MakeOptimizerTempFileName(pass.folder, pass.stem, &pass.counter);
        std::string why;
        error = ExportRunToFile(document, page, run, 0, run.Length() - 1, pageKind, 0, file, &g.cancel, &why);
        if (error != 0) {
            CommandFailed(document, "page " + std::to_string(page + 1) + " could not be exported to \"" + file +
                                        "\"" + (why.empty() ? std::string() : " (" + why + ")"));
            return error;
        }
        const UIDRef frame = g.settings.flagB ? PlaceRunFile(document, pageKind, page, 0, file)
                                              : PlaceRunFrame(document, pageKind, page, 0);
        if (!frame.GetDataBase()) {
            CommandFailed(document, "no frame could be made for \"" + file + "\"");
            return 1;
        }
        if ((error = ClearFrameFillAndStroke(frame)) != 0 || StorePageItemRectList(frame, file, run) != 1 ||
            (error = MoveBehind(frame, anchor)) != 0) {
            CommandFailed(document, "the frame of \"" + file + "\" could not be set up");
            // A failed StorePageItemRectList leaves error at 0, so 1 is answered in its place; a
            // plain 0 would let the pass go on.
            return error != 0 ? error : 1;
        }
        for (int32_t i = 0; i < run.Length(); ++i) exported->Append(run.At(i));
        run = UIDList(db);
        if (deferred.IsEmpty()) return 0;
        items = deferred;
        deferred = UIDList(db);
        variableSeen = false;
        anchor = UIDRef();
        *seen = 0;
    }
}

}  // namespace

int32_t PrerenderPages(const UIDRef& document, int32_t pageKind, int32_t pageCount, UID layer) {
    PruvoGlobals& g = Pruvo();
    const int32_t total =
        pageKind == kPruvoMasterPages ? CountMasterPageItems(document) : CountDocumentPageItems(document);
    ShowPruvoProgress(GetProgressStepText(pageKind == kPruvoMasterPages ? 4 : 3), 0);
    UIDList exported(document.GetDataBase());
    int32_t seen = 0;
    for (int32_t page = 0; page < pageCount && g.cancel == 0; ++page) {
        const int32_t error = PrerenderOnePage(document, pageKind, page, layer, total, &seen, &exported);
        if (error != 0) return error;
    }
    // Also runs after a cancel: the frames already placed would otherwise lie together with the
    // items they replace, which stay in the document until this point.
    const int32_t error = DeleteItems(exported);
    if (error != 0) CommandFailed(document, "the pre-rendered items could not be deleted");
    return error;
}
