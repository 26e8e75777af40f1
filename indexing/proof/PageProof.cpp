/*
 * Collects index entries, writes them to a temporary file with the writer the dialog's choice
 * selects, and places that file into a fresh document. RunTabulonPageProof drives the whole path
 * and removes the file at its end. The placed frame is then grown into a chain: each round adds a
 * page, threads a frame on it and recomposes before the overset test runs again. The dialog's
 * choices travel through the shared settings block, which CreateProofDocument reads for itself, so
 * they have to be stored there before it is called.
 */
#include "proof/PageProof.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "CAlert.h"
#include "CmdUtils.h"
#include "FileUtils.h"
#include "GlobalErrorCode.h"
#include "ITextModel.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IGeometry.h"
#include "ILayerList.h"
#include "INewPageItemCmdData.h"
#include "IPlaceFileUtils.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "NewDocumentSettings.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "batch/TabulonLayoutWindow.h"
#include "build/IndexBuildState.h"
#include "collect/CollectIndexEntries.h"
#include "output/IndexWriters.h"
#include "output/TaggedTextFile.h"
#include "prefs/TabulonPrefs.h"
#include "ui/TabulonDialogData.h"

namespace {

// The first frame, in the first page's coordinates.
const PMRect kProofFrameRect(0, 0, 550, 700);

// Pairs the title of the proof document with the writer that fills its file. Writers share one
// signature and answer a count; zero or less means there is nothing to place.
struct ProofKind {
    const char* titleKey;
    int32_t (*write)(IndexEntryList&, const std::string&, const IndexWriterSettings&);
};

// Adapts WriteEntryListings, which takes no settings, to the signature the table needs.
int32_t WriteProofListing(IndexEntryList& entries, const std::string& path, const IndexWriterSettings&) {
    return WriteEntryListings(entries, path);
}

// The output type is the index into this table, so the order of the rows must match the stored
// values 0 to 4. Two rows share WriteLevelIndex and differ only in title; what sets them apart is
// the flag given to the collection step.
const ProofKind* ProofKindOf(int32_t type) {
    static const ProofKind kinds[] = {
        {"0x13c700kPageProofProductIndexKey", WriteLevelIndex},
        {"0x13c700kPageProofMfgIndexKey", WriteMfgIndex},
        {"0x13c700kPageProofCombinedIndexKey", WriteCombinedIndex},
        {"0x13c700kPageProofSearchKeyIndexKey", WriteLevelIndex},
        {"0x13c700kPageProofEntryListKey", WriteProofListing},
    };
    return type >= 0 && type < 5 ? &kinds[type] : nullptr;
}

InterfacePtr<ITextUtils> ProofTextUtils() {
    return InterfacePtr<ITextUtils>(GetExecutionContextSession(), IID_ITEXTUTILS);
}

// The spread layer of the document's active layer on `spread`.
UIDRef ActiveSpreadLayer(const UIDRef& document, const UIDRef& spread) {
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(document));
    InterfacePtr<ISpread> s(InstantiateAs<ISpread>(spread));
    if (!layers || !s) return UIDRef();
    const UID layer = s->GetSpreadLayerUID(layers->GetActiveLayerUID());
    return layer.IsValid() ? UIDRef(spread.GetDataBase(), layer) : UIDRef();
}

// `rect` moved from the coordinates of page `index` of the spread to the
// spread's.
PMRect PageRectOnSpread(const ISpread* spread, int32_t index, const PMRect& rect) {
    // With page bounds starting at (612, 0), the rectangle (0, 0, 550, 700) becomes (612, 0, 1162,
    // 700); only the page's top left corner matters, not its size.
    const PMRect page = spread->GetPageBounds(index);
    return PMRect(rect.Left() + page.Left(), rect.Top() + page.Top(), rect.Right() + page.Left(),
                  rect.Bottom() + page.Top());
}

UIDRef LastSpread(const UIDRef& document) {
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(document));
    if (!spreads || spreads->GetSpreadCount() == 0) return UIDRef();
    return UIDRef(document.GetDataBase(), spreads->GetNthSpreadUID(spreads->GetSpreadCount() - 1));
}

int32_t ProofPageCount(const UIDRef& document) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    return doc ? doc->GetPageCount() : 0;
}

// A text frame over `bounds` (spread coordinates) on `layer`, threaded after
// `previous`, in one step; nil when a command failed.
UIDRef AddThreadedFrame(const UIDRef& layer, const PMRect& bounds, const UIDRef& previous) {
    InterfacePtr<ITextUtils> text = ProofTextUtils();
    IDataBase* db = layer.GetDataBase();
    ICommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    if (!text || !seq) return UIDRef();
    UIDRef frame;
    InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(make, IID_INEWPAGEITEMCMDDATA);
    bool ok = make && data;
    if (ok) {
        data->Set(layer, bounds, IFrameContentKind::kText);
        // The command starts out with the document's root as its item; once it has run, its item
        // list is read for the new frame instead.
        make->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
        ok = CmdUtils::ProcessCommand(make) == kSuccess && !make->GetItemList().IsEmpty();
    }
    if (ok) frame = make->GetItemList().GetRef(0);
    // Creating and threading share one sequence, so when threading fails the abort takes the new
    // frame away too and no unthreaded frame is left on the page.
    InterfacePtr<ICommand> thread(ok ? text->BuildThreadCmd(previous, frame) : nullptr);
    ok = ok && thread && CmdUtils::ProcessCommand(thread) == kSuccess;
    if (ok) {
        CmdUtils::EndCommandSequence(seq);
        return frame;
    }
    CmdUtils::AbortCommandSequence(seq);
    return UIDRef();
}

int32_t FrameTextLength(const ITextUtils* text, const UIDRef& frame) {
    std::vector<std::pair<int32_t, int32_t>> ranges;
    text->GetFrameTextRanges(frame, &ranges);
    int32_t length = 0;
    // A frame's text may come as several ranges; the second number of each pair is its length, so
    // the sum is the text the frame holds.
    for (const auto& r : ranges) length += r.second;
    return length;
}

// The error_code overload keeps a file that cannot be deleted from throwing; the proof is finished
// by then and the result is ignored.
void RemoveProofFile(const IDFile& file) {
    std::error_code ignored;
    std::filesystem::remove(file.GetPath(), ignored);
}

}  // namespace

void FlowOversetText(const UIDRef& document, const UIDRef& frame, const PMRect& rect) {
    InterfacePtr<ITextUtils> text = ProofTextUtils();
    if (!text || frame.IsNil()) return;
    UIDRef last = frame;
    // The test looks at the newest frame of the chain, so `last` must move on with each frame
    // added. The page limit counts all pages of the document, not just those added here.
    while (text->IsFrameChainOverset(last, 1) && ProofPageCount(document) < kPageProofMostPages) {
        const UIDRef spreadRef = LastSpread(document);
        InterfacePtr<ICommand> newPage(CmdUtils::CreateCommand(kNewPagesCmdBoss));
        if (!newPage || spreadRef.IsNil()) return;
        newPage->SetItemList(UIDList(spreadRef));
        if (CmdUtils::ProcessCommand(newPage) != kSuccess) return;
        // The new page is taken to be the last one of the spread the command was given, so the
        // page count and bounds are read only after the command has run.
        InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(spreadRef));
        if (!spread) return;
        const PMRect bounds = PageRectOnSpread(spread.get(), spread->GetNumPages() - 1, rect);
        const UIDRef added = AddThreadedFrame(ActiveSpreadLayer(document, spreadRef), bounds, last);
        if (added.IsNil()) return;
        last = added;
        const UIDRef story = text->GetStoryOfFrame(frame);
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
        // The last text index is the length less one, held at 0 for an empty or unreadable story.
        // Without recomposing up to it, both the empty-frame check below and the next overset test
        // would judge a layout that does not yet include the new frame.
        const int32_t end = model ? model->TotalLength() - 1 : 0;
        InterfacePtr<ICommand> recompose(text->BuildRecomposeThruTextIndexCmd(story, end < 0 ? 0 : end));
        if (!recompose || CmdUtils::ProcessCommand(recompose) != kSuccess) return;
        // Text that can never fit (a word wider than the frame, a picture
        // taller than the page) leaves every new page empty: stop there.
        if (FrameTextLength(text.get(), added) == 0) return;
    }
}

// The import call takes two opposite corners in pasteboard coordinates, so the rectangle goes
// through the matrix of the spread that owns the layer. A missing interface on the way ends in nil
// before anything is placed.
UIDRef PlaceProofFileInFrame(const UIDRef& parentLayer, const IDFile& file, const PMRect& rect) {
    InterfacePtr<IPlaceFileUtils> place(GetExecutionContextSession(), IID_IPLACEFILEUTILS);
    InterfacePtr<ISpreadLayer> layer(InstantiateAs<ISpreadLayer>(parentLayer));
    if (!place || !layer) return UIDRef();
    InterfacePtr<IGeometry> spread(InstantiateAs<IGeometry>(UIDRef(parentLayer.GetDataBase(), layer->GetSpreadUID())));
    if (!spread) return UIDRef();
    const PMMatrix toPasteboard = spread->GetInnerToPasteboardMatrix();
    const PMPoint first = toPasteboard.TransformPoint(PMPoint(rect.Left(), rect.Top()));
    const PMPoint second = toPasteboard.TransformPoint(PMPoint(rect.Right(), rect.Bottom()));
    const UIDRef frame = place->ImportAndPlaceNewFrame(parentLayer, first, second, file);
    return frame.GetUID().IsValid() ? frame : UIDRef();
}

// Once the document exists it is returned even if a later step fails, so a caller may get one that
// is titled and open but has no text. Nil means only that creation itself failed.
UIDRef CreateProofDocument(const IDFile& file, const PMString& title, bool flow) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    UIDRef document;
    NewDocumentSettings letter;
    // Sizes are in points, 72 to the inch: 612 by 792 is 8.5 by 11 inches, which leaves room
    // around the 550 by 700 frame.
    letter.pageWidth = 612;
    letter.pageHeight = 792;
    if (!utils || utils->CreateNewDocument(letter, 0, &document) != 0 || document.IsNil()) return UIDRef();
    if (!title.IsEmpty()) {
        if (InterfacePtr<IDocument> doc{InstantiateAs<IDocument>(document)}) doc->SetDocumentName(title);
    }
    OpenTabulonLayoutWindow(document);
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(document));
    if (!spreads || spreads->GetSpreadCount() == 0) return document;
    const UIDRef firstSpread(document.GetDataBase(), spreads->GetNthSpreadUID(0));
    InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(firstSpread));
    const UIDRef layer = ActiveSpreadLayer(document, firstSpread);
    if (!spread || layer.IsNil()) return document;
    const PMRect rect = PageRectOnSpread(spread.get(), 0, kProofFrameRect);
    // The conversion works on the file itself and so has to come before the placing. When it
    // fails, the document stays empty.
    if (TabulonPrefs().proofTaggedText && !ConvertFileToTaggedText(file.GetPath())) return document;
    const UIDRef frame = PlaceProofFileInFrame(layer, file, rect);
    // The flow step gets the rectangle in page coordinates, not the converted `rect`, because it
    // converts again for each page it adds; passing `rect` would add the page offset twice.
    if (flow && !frame.IsNil()) FlowOversetText(document, frame, kProofFrameRect);
    return document;
}

void RunTabulonPageProof() {
    TabulonPrefsRec& prefs = TabulonPrefs();
    PageProofDialogData data;
    data.outputType = prefs.proofOutputType;
    data.taggedText = prefs.proofTaggedText;
    data.layerScope = prefs.layerScope;
    // The dialog edits a copy, so cancelling leaves the settings untouched. Accepted choices are
    // copied to the block in memory; nothing here writes them to disk.
    if (!RunPageProofDialog(data) || data.cancelled) return;
    prefs.proofOutputType = data.outputType;
    prefs.proofTaggedText = data.taggedText;
    prefs.layerScope = data.layerScope;
    const IndexWriterSettings settings = LoadIndexPrefixes();

    IndexCollectionContext context;
    context.itemNumber = 1;
    IndexEntryList entries;
    CollectIndexEntries(UIDRef(), entries, data.outputType == SearchKeyIndex, true, data.layerScope, context);

    IDFile file;
    if (FileUtils::CreateUniqueTemporaryFile("IndexTagger", "Tmp.txt", &file) != 0) return;
    const ProofKind* kind = ProofKindOf(data.outputType);
    // An output type outside the table counts as no entries, so the user gets the alert and no
    // document is made.
    const int32_t count = kind ? kind->write(entries, file.GetPath(), settings) : 0;
    if (!kind || count <= 0) {
        CAlert::InformationAlert(PMString(data.outputType == SearchKeyIndex ? kPageProofNoSearchKeysKey
                                                                             : kPageProofNoIndexTagsKey,
                                          PMString::kTranslateDuringCall));
    } else {
        CreateProofDocument(file, PMString(kind->titleKey, PMString::kTranslateDuringCall), true);
    }
    // Reached from both branches, after the file has been placed, so the temporary file goes
    // whether or not a proof was made.
    RemoveProofFile(file);
}
