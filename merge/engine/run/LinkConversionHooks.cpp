/*
 * Supplies the passes that optimise links, proof frames together with text, and delete item
 * groups, and enters them in the hook tables. The two passes with callbacks build a frame and a
 * text callback, stop at the first one whose status is not 0, and then hand both to a single walk.
 */
#include "engine/run/LinkConversionHooks.h"

#include "IComposition.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "core/prefs/AppPrefs.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/convert/ItemLinkOperations.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "engine/walk/StoryProofCallbacks.h"
#include "engine/walk/VNCVDeleteTessaryCallback.h"
#include "links/texttags/TextHelpers.h"

namespace {

constexpr char kConversionFramesTitle[] = "0x1B9B00kVNCVProcessingDocumentFramesMessageStringKey";
constexpr char kConversionTextTitle[] = "0x1B9B00kVNCVProcessingDocumentTextMessageStringKey";

}  // namespace

int16_t OptimizeLinksPass(const UIDRef& document) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return 1;
    // Order 2 is the frames-only order, so the pass ends with success before a callback is built.
    if (AppPrefs().mergePassOrder == 2) return 0;
    VNCVOptimizeTextFrameCallback frames(0, 0, PMString(kConversionFramesTitle), 0);
    if (frames.GetStatus() != 0) return static_cast<int16_t>(frames.GetStatus());
    VNCVOptimizeStoryCallback texts(0, 0, PMString(kConversionTextTitle));
    if (texts.GetStatus() != 0) return static_cast<int16_t>(texts.GetStatus());
    int32_t items = 0, stories = 0;
    int16_t stop = 0;
    // The result is held back so that the document is recomposed after the walk even when the walk
    // failed.
    const int32_t result = WalkDocument(doc.get(), &frames, &texts, 0, 0, 2, 0, 0, &items, &stories, &stop, 0);
    InterfacePtr<IComposition> composition(doc.get(), IID_ICOMPOSITION);
    if (composition) composition->Recompose();
    return static_cast<int16_t>(result);
}

int16_t ProofFramesAndTextPass(const UIDRef& document) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return 1;
    int32_t items = 0, stories = 0;
    int16_t stop = 0;
    // This walk only counts, to give the callbacks their totals. If it fails the answer is 1,
    // whatever status the walk gave; with progress off it is skipped and the totals stay 0.
    if (AppPrefs().showProgress && WalkDocument(doc.get(), nullptr, nullptr, 0, 0, 2, 0, 0, &items, &stories, &stop,
                                                0) != 0)
        return 1;
    // Progress is off for frames here, since the text callback shows it by story.
    VNCVProofFrameCallback frames(0, items, PMString(kConversionFramesTitle), 0);
    if (frames.GetStatus() != 0) return static_cast<int16_t>(frames.GetStatus());
    VNCVProofStoryCallback texts(AppPrefs().showProgress, stories, PMString(kConversionTextTitle));
    if (texts.GetStatus() != 0) return static_cast<int16_t>(texts.GetStatus());
    // The counting walk used the same stop word, so it is cleared before the real walk.
    stop = 0;
    return static_cast<int16_t>(WalkDocument(doc.get(), &frames, &texts, 0, 0, 2, 0, 0, &items, &stories, &stop, 0));
}

int16_t DeleteItemGroupsPass(const UIDRef& document) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    return DeleteTessaryItemsWalk(doc.get(), nullptr);
}

// Must run after InstallLinkCheckHooks, because both set proofLinksPass and the last assignment
// wins.
void InstallLinkConversionHooks() {
    RunHooks().proofLinksPass = ProofFramesAndTextPass;
    DriverRequestHooks& requests = RequestHooks();
    requests.optimizeLinksPass = OptimizeLinksPass;
    requests.deleteItemGroups = DeleteItemGroupsPass;
    ChangeKeysInPageItemHook = ChangeKeysInPageItem;
}
