/*
 * Supplies the document walks that count, proof and report linked items, and enters them in the
 * run and request hook tables. A frame or text pass opens the document, counts its contents when
 * progress is on, builds its callbacks with those totals, checks their status and then walks. The
 * totals go into the constructors, so counting has to come before building.
 * ProcessItemTextAndFrames combines the report passes according to the preferences.
 */
#include "engine/run/LinkCheckHooks.h"
#include "engine/run/LineTest.h"

#include "IDocument.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/items/PlacedFileLinks.h"
#include "docops/walk/DocumentWalker.h"
#include "records/sources/RecordEngine.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/RequestHooks.h"
#include "core/prefs/AppPrefs.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "engine/walk/VarLinkReportCallbacks.h"
#include "engine/walk/LinkCheckCallbacks.h"
#include "engine/walk/ResourceCheckCallbacks.h"

namespace {

// Counts the graphic frames that show a placed file and, among them, those
// that carry links.
class GraphicLinkCounter : public VNCVFrameCallback {
public:
    // The counters belong to the caller and must outlive the walk; they are only incremented here,
    // so they have to start at 0.
    GraphicLinkCounter(int32_t* checkedOut, int32_t* linkedOut) : checked(checkedOut), linked(linkedOut) {}
    // Answers 1 for graphic frames only; a missing candidate or type interface counts as a
    // refusal.
    int16_t AcceptFrame(const UIDRef* candidate, int16_t*) override {
        InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
        return candidate && types && types->IsGraphicFrame(*candidate) ? 1 : 0;
    }
    int16_t ParseFrameLink(void*) override { return 0; }
    int32_t FinishFrame() override {
        int32_t state = 0;
        PStr255 name = {0};
        // A frame without a readable file name is left out of both counts, so `linked` can never
        // exceed `checked`. With 5 graphic frames, 3 of them showing files and 1 of those linked,
        // the result is 3 and 1.
        if (GetPlacedFileName(item, &state, name) != 0 || name[0] == 0) return 0;
        ++*checked;
        uint8_t found = 0;
        DocumentHasLinks(item, &found);
        if (found) ++*linked;
        return 0;
    }

private:
    int32_t* checked;
    int32_t* linked;
};

}  // namespace

void CountGraphicLinks(const UIDRef& document, int32_t* checked, int32_t* linked) {
    // Counting runs on locals, so either output pointer may be null and a document that does not
    // open yields 0 for both.
    int32_t checkedCount = 0, linkedCount = 0;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (doc) {
        GraphicLinkCounter counter(&checkedCount, &linkedCount);
        int32_t items = 0, stories = 0;
        int16_t stop = 0;
        WalkDocument(doc.get(), &counter, nullptr, 0, 0, 2, 0, 0, &items, &stories, &stop, 0);
    }
    if (checked) *checked = checkedCount;
    if (linked) *linked = linkedCount;
}

namespace {

constexpr char kLinkPassFramesTitle[] = "0x1B9B00kVNCVProcessingDocumentFramesMessageStringKey";
constexpr char kLinkPassTextTitle[] = "0x1B9B00kVNCVProcessingDocumentTextMessageStringKey";

// With progress on, a first walk without callbacks counts the page items
// and stories for the percentages; false when it fails.
bool CountForLinkPass(IDocument* document, int32_t* items, int32_t* stories) {
    *items = *stories = 0;
    // Without progress the totals stay 0 and the extra walk is saved.
    if (!AppPrefs().showProgress) return true;
    int16_t stop = 0;
    return WalkDocument(document, nullptr, nullptr, 0, 0, 2, 0, 0, items, stories, &stop, 0) == 0;
}

// Shared body of the frames-only passes. The callback type decides what happens to a frame, and it
// must offer the four-argument constructor and GetStatus used below.
template <class FrameCallback>
int16_t LinkFramesPass(const UIDRef& document) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return 1;
    int32_t items = 0, stories = 0;
    if (!CountForLinkPass(doc.get(), &items, &stories)) return 1;
    FrameCallback frames(AppPrefs().showProgress, items, PMString(kLinkPassFramesTitle), 1);
    if (frames.GetStatus() != 0) return static_cast<int16_t>(frames.GetStatus());
    int16_t stop = 0;
    // The walk writes its own counts over `items` and `stories`; the callback already has its
    // total by then.
    return static_cast<int16_t>(WalkDocument(doc.get(), &frames, nullptr, 0, 0, 2, 0, 0, &items, &stories, &stop, 0));
}

}  // namespace

int16_t ProofFramesPass(const UIDRef& document) { return LinkFramesPass<VNCVProofFrameCallback>(document); }

int16_t VarLinkReportFramesPass(const UIDRef& document) {
    return LinkFramesPass<VNCVVarLnkRptFrameCallback>(document);
}

int16_t VarLinkReportFramesAndTextPass(const UIDRef& document) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return 1;
    int32_t items = 0, stories = 0;
    if (!CountForLinkPass(doc.get(), &items, &stories)) return 1;
    // The frame callback gets 0 for progress because the text callback below reports it, measured
    // in stories.
    VNCVVarLnkRptFrameCallback frames(0, items, PMString(kLinkPassFramesTitle), 0);
    if (frames.GetStatus() != 0) return static_cast<int16_t>(frames.GetStatus());
    VNCVVarLnkRptTextCallback texts(AppPrefs().showProgress, stories, PMString(kLinkPassTextTitle));
    if (texts.GetStatus() != 0) return static_cast<int16_t>(texts.GetStatus());
    int16_t stop = 0;
    return static_cast<int16_t>(WalkDocument(doc.get(), &frames, &texts, 0, 0, 2, 0, 0, &items, &stories, &stop, 0));
}

int16_t ProcessItemTextAndFrames(const UIDRef& document) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    switch (prefs.mergePassOrder) {
    // Order 0 runs both passes, and framesPassFirst picks which leads. The second starts only when
    // the first returned 0, so the first failure is the status handed back.
    case 0: {
        const bool framesFirst = prefs.framesPassFirst != 0;
        int16_t status = framesFirst ? VarLinkReportFramesPass(document) : VarLinkReportFramesAndTextPass(document);
        if (status == 0) status = framesFirst ? VarLinkReportFramesAndTextPass(document) : VarLinkReportFramesPass(document);
        return status;
    }
    case 1:
        return VarLinkReportFramesAndTextPass(document);
    case 2:
        return VarLinkReportFramesPass(document);
    // An order outside 0 to 2 runs no pass and still counts as success.
    default:
        return 0;
    }
}

// Plain assignments: a later installation that sets the same hook replaces the one made here.
void InstallLinkCheckHooks() {
    RunHooks().proofLinksPass = ProofFramesPass;
    RunHooks().itemTextAndFramesPass = ProcessItemTextAndFrames;
    RunHooks().lineTest = RunLineTest;
    DriverRequestHooks& requests = RequestHooks();
    requests.checkResources = CheckDocumentResourcesWalk;
    requests.countGraphicLinks = CountGraphicLinks;
}
