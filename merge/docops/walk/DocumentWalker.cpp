/*
 * Visits the page items and stories of a document and hands them to a frame callback and a story
 * callback. WalkDocument goes through the spreads, the master spreads and, if the preference asks
 * for it, the clone list; WalkSpreadLayers opens each layer and starts from its node; WalkItem
 * filters, counts and offers an item, then WalkChildren descends. A frame's text leads through
 * VisitColumnStory to the anchored items, which may hold text again. The Walk value carries
 * callbacks, filters and counters down, while the caller's stop word and WalkAddedItemCount let a
 * callback steer the walk.
 */
#include "docops/walk/DocumentWalker.h"

#include <vector>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayerOptionsCmdData.h"
#include "IMasterSpreadList.h"
#include "IMultiColumnTextFrame.h"
#include "IOwnedItemStrand.h"
#include "IOwnerPageUtils.h"
#include "IPageItemTypeUtils.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "IStoryList.h"
#include "ITextFrameData.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/clones/CloneLookups.h"
#include "engine/state/VNCVMergeState.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/walk/LayerLocks.h"
#include "system/SessionInterface.h"

// How many siblings a callback added beside the item being visited. WalkChildren zeroes it before
// each child and reads it afterwards; the walker itself sets it to nothing else.
int32_t WalkAddedItemCount = 0;

namespace {

struct Walk {
    VNCVFrameCallback* frameCallback;
    VNCVStoryCallback* storyCallback;
    // Pages are 1-based, and 0 for both means no range. kindMode 0 drops items on master pages, 1
    // keeps nothing but those, and 3 keeps document items and the items of master spreads in use;
    // with 2 none of these tests applies.
    int32_t firstPage, lastPage, kindMode;
    int16_t skipPasteboardItems;
    int32_t* itemCount;
    int32_t* textCount;
    int16_t* stopWord;

    bool Stopped() const { return stopWord && *stopWord != 0; }
    void CountItem() const {
        if (itemCount) ++*itemCount;
    }
    void CountText(int32_t end) const {
        if (textCount) *textCount += end;
    }
};

// Unlocks a locked layer for its visit and locks it again however the visit
// ends.
class LayerVisit {
public:
    LayerVisit(IDataBase* db, UID layer, bool locked) : db_(db), layer_(layer) {
        // Set when the layer was locked and unlocking it worked, so the destructor does not lock a
        // layer that was open before.
        unlocked_ = locked && SetLayerLocked(db, layer, false);
    }
    ~LayerVisit() {
        if (!unlocked_) return;
        // A failure a callback left pending would stop the command that
        // locks the layer again: it waits until the layer is locked.
        const ErrorCode pending = GetGlobalErrorCode();
        if (pending != kSuccess) ClearGlobalErrorCode();
        SetLayerLocked(db_, layer_, true);
        if (pending != kSuccess) SetGlobalErrorCode(pending);
    }
    LayerVisit(const LayerVisit&) = delete;
    LayerVisit& operator=(const LayerVisit&) = delete;

private:
    IDataBase* db_;
    UID layer_;
    bool unlocked_ = false;
};

bool OnCloneList(const UIDRef& item) {
    // UIDs are unique within one database, so the databases are compared as well.
    const UIDList* clones = MergeCloneItemList();
    return clones && clones->GetDataBase() == item.GetDataBase() && clones->Contains(item.GetUID());
}

// The page filter of frames and text items: false leaves the item and its
// children out.
bool PassesPageFilter(IPageList* pageList, const UIDRef& item, const Walk& walk) {
    InterfacePtr<IOwnerPageUtils> owners(GetExecutionContextSession(), IID_IOWNERPAGEUTILS);
    if (!owners) return true;
    const UID owner = owners->GetOwnerPageUID(item);
    const bool onMaster = owner.IsValid() && owners->IsMasterPage(UIDRef(item.GetDataBase(), owner));
    if (onMaster) {
        if (walk.kindMode == 0) return false;
        if (walk.kindMode == 3 && !IsMasterSpreadInUse(item.GetDataBase(), item.GetUID())) return false;
    } else if (walk.kindMode == 1) {
        return false;
    }
    // An item on no page, or on one outside the document's page list, has index -1. It is dropped
    // when pasteboard items are skipped, unless a master page owns it; the page range is not
    // applied to it.
    const int32_t index = owner.IsValid() ? pageList->GetPageIndex(owner) : -1;
    if (index == -1) return !(walk.skipPasteboardItems && !onMaster);
    if (walk.firstPage != 0 || walk.lastPage != 0) {
        // Index 1 is page 2 and passes a range of 2 to 3; index 3 is page 4 and does not. One
        // bound alone turns the range on, so 3 to 0 lets no page through.
        const int32_t page = index + 1;
        if (page < walk.firstPage || page > walk.lastPage) return false;
    }
    return true;
}

bool OwnsAnchoredItems(const ITextModel* story) {
    InterfacePtr<IOwnedItemStrand> strand(
        static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    std::vector<IOwnedItemStrand::OwnedItem> owned;
    // A missing strand counts as owning items, so that the caller goes on along the full path
    // instead of ending early.
    return !strand || strand->GetOwnedItems(0, story->TotalLength(), &owned) > 0;
}

// Offers the story shown by `column` (a multi-column text item) when the
// column holds the story's start, then walks the story's anchored items.
// `offered` tells whether the column held the start. 1 when a host object
// is missing.
int32_t VisitColumnStory(const UIDRef& column, const Walk& walk, bool stopOnStoryResult, int32_t* result,
                         bool* offered) {
    *offered = false;
    InterfacePtr<IMultiColumnTextFrame> frame(InstantiateAs<IMultiColumnTextFrame>(column, IID_ITEXTCOLUMN));
    if (!frame) return 1;
    if (!walk.storyCallback && !walk.textCount) {
        // Such a walk wants only the story's anchored items: without any,
        // there is nothing to visit, and the column's text start (which
        // composes the story for a later frame of a thread) is not needed.
        InterfacePtr<ITextModel> story(frame->QueryTextModel());
        if (!story) return 1;
        if (!OwnsAnchoredItems(story)) return 0;
    }
    // A later column of a thread ends here: the story is offered once, through the column that
    // holds position 0.
    if (frame->GetTextStart() != 0) return 0;
    InterfacePtr<ITextModel> story(frame->QueryTextModel());
    if (!story) return 1;
    *offered = true;
    int32_t start = 0;
    // Leaves the end-of-story mark out: a story of length 6 has end 5, which is also what the text
    // count grows by.
    int32_t end = story->TotalLength() - 1;
    walk.CountText(end);
    if (walk.storyCallback) {
        const int32_t storyResult = walk.storyCallback->ProcessStory(story, &start, &end, column, walk.stopWord);
        // For inline items, a nonzero result of the story callback ends the visit of this story.
        // In the page hierarchy it is dropped, and the anchored items are walked all the same.
        if (stopOnStoryResult && storyResult != 0) {
            *result = storyResult;
            return 0;
        }
    }
    *result = WalkStoryInlineItems(story, 0, story->TotalLength() - 1, walk.frameCallback, walk.storyCallback,
                                   walk.itemCount, walk.textCount, walk.stopWord);
    return 0;
}

// `parentPassed`: the item's parent went through the page filter in this
// walk. An item's page is that of its top-level item, so a child's answer
// would repeat its parent's.
int32_t WalkItem(IPageList* pageList, UIDRef item, const Walk& walk, bool fromCloneList, bool parentPassed = false);

int32_t WalkChildren(IPageList* pageList, const UIDRef& item, const Walk& walk, bool passed) {
    IDataBase* db = item.GetDataBase();
    if (!db->GetClass(item.GetUID()).IsValid()) return 0;  // a callback deleted it
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    if (!node) return 0;
    // Goes from the last child to the first, so a callback that deletes the child it is given does
    // not shift those still to come.
    int32_t n = node->GetChildCount();
    while (n > 0) {
        WalkAddedItemCount = 0;
        const UID child = node->GetChildUID(n - 1);
        // A nonzero result ends this row of siblings but is not passed up: the parent's siblings
        // still get their turn. Ending the levels above as well takes the stop word.
        if (WalkItem(pageList, UIDRef(db, child), walk, false, passed) != 0 || walk.Stopped()) break;
        // With 4 children and nothing added, n goes to 3 and index 2 is next. When 2 were added, n
        // becomes 4 + 2 - 1 = 5 and index 4 is next, so the step allows for the grown list.
        n = n + WalkAddedItemCount - 1;
    }
    return 0;
}

int32_t WalkItem(IPageList* pageList, UIDRef item, const Walk& walk, bool fromCloneList, bool parentPassed) {
    if (!pageList || !item.GetUID().IsValid()) return 0;
    IDataBase* db = item.GetDataBase();
    if (!db) return 1;
    {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
        if (!node) return 0;
    }
    InterfacePtr<IPageItemTypeUtils> types = SessionInterface<IPageItemTypeUtils>();
    if (!types) return 0;
    const ClassID cls = db->GetClass(item.GetUID());
    const bool group = types->IsGroup(item);
    // Clones are kept out of the normal descent; WalkDocument may visit the listed ones separately
    // with fromCloneList set, which skips this test.
    if (!fromCloneList && (OnCloneList(item) || (group && IsPreflightCloneCopy(item)))) return 0;

    int32_t result = 0;
    bool passed = false;  // this very item went through the page filter
    if (group) {
        // A group is not tested against the page filter, and passed stays false, so its children
        // are tested one by one.
        walk.CountItem();
        if (walk.frameCallback) result = walk.frameCallback->ProcessFrame(item, walk.stopWord);
    } else if (cls == kSplineItemBoss || cls == kMultiColumnItemBoss) {
        if (cls == kMultiColumnItemBoss) {
            // The frame's own visit has offered the story already.
            InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
            const UIDRef parent(db, node->GetParentUID());
            const bool inFrame = db->GetClass(parent.GetUID()) == kSplineItemBoss;
            if (!(inFrame && parentPassed) && !PassesPageFilter(pageList, item, walk)) return 0;
            const bool frameOffers = inFrame && types->HasTextContent(parent);
            bool offered = false;
            if (!frameOffers && VisitColumnStory(item, walk, false, &result, &offered) != 0) return 1;
        } else {
            if (!PassesPageFilter(pageList, item, walk)) return 0;
            walk.CountItem();
            // The callback may put another item in place of the one it was given. item then names
            // the new one, whose text and children are walked; passed is false for it, so its
            // children go through the page filter themselves.
            const UIDRef visited = item;
            if (walk.frameCallback) result = walk.frameCallback->ProcessFrame(item, walk.stopWord);
            passed = item == visited;
            if (!passed) {
                InterfacePtr<IHierarchy> replacement(InstantiateAs<IHierarchy>(item));
                if (!replacement) return result;
            }
            // A callback that asks to stop the item's visit stops its text too.
            if (result == 0 && types->HasTextContent(item)) {
                InterfacePtr<ITextFrameData> data(InstantiateAs<ITextFrameData>(item, IID_ITEXTFRAMEDATA));
                if (!data) return result;
                if (data->HasTextContent()) {
                    bool offered = false;
                    if (VisitColumnStory(UIDRef(item.GetDataBase(), data->GetTextContentUID()), walk, false, &result,
                                         &offered) != 0) {
                        return result;
                    }
                }
            }
        }
    }
    if (result != 0 || walk.Stopped()) return result;
    return WalkChildren(pageList, item, walk, passed);
}

}  // namespace

int32_t WalkPageItemHierarchy(IPageList* pageList, const UIDRef& item, VNCVFrameCallback* frameCallback,
                              VNCVStoryCallback* storyCallback, int32_t firstPage, int32_t lastPage,
                              int32_t kindMode, int16_t skipPasteboardItems, int32_t* itemCount, int32_t* textCount,
                              int16_t fromCloneList, int16_t* stopWord) {
    const Walk walk{frameCallback, storyCallback, firstPage, lastPage, kindMode, skipPasteboardItems,
                    itemCount,     textCount,     stopWord};
    return WalkItem(pageList, item, walk, fromCloneList != 0);
}

int32_t WalkStoryInlineItems(ITextModel* story, int32_t /*start*/, int32_t /*end*/, VNCVFrameCallback* frameCallback,
                             VNCVStoryCallback* storyCallback, int32_t* itemCount, int32_t* textCount,
                             int16_t* stopWord) {
    if (!story) return 1;
    InterfacePtr<IOwnedItemStrand> strand(
        static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (!strand) return 1;
    IDataBase* db = ::GetDataBase(story);
    std::vector<IOwnedItemStrand::OwnedItem> owned;
    // The list is taken in full before a callback runs, so edits to the story do not disturb the
    // loop. The range in the parameters is not used: the whole story is covered.
    strand->GetOwnedItems(0, story->TotalLength(), &owned);
    for (const IOwnedItemStrand::OwnedItem& entry : owned) {
        if (stopWord && *stopWord != 0) break;
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(UIDRef(db, entry.item)));
        if (!node) continue;
        // The strand names the object that anchors the item; the page item is its first child.
        WalkInlineItem(db, node->GetChildUID(0), frameCallback, storyCallback, itemCount, textCount, stopWord);
    }
    return 0;
}

int32_t WalkInlineItem(IDataBase* db, UID item, VNCVFrameCallback* frameCallback, VNCVStoryCallback* storyCallback,
                       int32_t* itemCount, int32_t* textCount, int16_t* stopWord) {
    if ((stopWord && *stopWord == 1) || !item.IsValid() || !db || !db->GetClass(item).IsValid()) return 0;
    // No page range and kind mode 2: an inline item is visited wherever its story is, without a
    // page test.
    const Walk walk{frameCallback, storyCallback, 0, 0, 2, 0, itemCount, textCount, stopWord};
    InterfacePtr<IPageItemTypeUtils> types = SessionInterface<IPageItemTypeUtils>();
    if (!types) return 0;
    UIDRef ref(db, item);
    if (types->IsGroup(ref)) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(ref));
        if (!node) return 0;
        UIDList frames(db);
        // An inline group is neither counted nor offered, unlike a group in WalkItem. The frames
        // below it are visited one by one, and their results are ignored.
        node->GetDescendents(&frames, IID_IGRAPHICFRAMEDATA);
        for (UID frame : frames) WalkInlineItem(db, frame, frameCallback, storyCallback, itemCount, textCount, stopWord);
        return 0;
    }
    if (db->GetClass(item) != kSplineItemBoss) return 0;
    walk.CountItem();
    int32_t result = frameCallback ? frameCallback->ProcessFrame(ref, stopWord) : 0;
    if (result != 0) return result;
    // A text frame answers both tests of the type utilities: its story is
    // offered once, through whichever finds it first.
    bool offered = false;
    UIDRef column;
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(ref));
    // A text frame's column is its first child; another item that shows text names its column in
    // the frame data.
    if (types->IsTextFrame(ref) && node && node->GetChildCount() > 0) {
        column = UIDRef(db, node->GetChildUID(0));
    } else if (types->HasTextContent(ref)) {
        InterfacePtr<ITextFrameData> data(InstantiateAs<ITextFrameData>(ref, IID_ITEXTFRAMEDATA));
        if (data && data->HasTextContent()) column = UIDRef(db, data->GetTextContentUID());
    }
    if (column.GetUID().IsValid()) VisitColumnStory(column, walk, true, &result, &offered);
    return result;
}

int32_t WalkSpreadLayers(IDocument* document, ISpread* spread, VNCVFrameCallback* frameCallback,
                         VNCVStoryCallback* storyCallback, int32_t firstPage, int32_t lastPage, int32_t kindMode,
                         int16_t skipHiddenLayers, int16_t skipPasteboardItems, int32_t* itemCount,
                         int32_t* textCount, int16_t* stopWord, int16_t forceHiddenLayers) {
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (!layers || !spread) return 1;
    IDataBase* db = ::GetDataBase(document);
    for (int32_t i = 1; i < layers->GetCount(); ++i) {
        InterfacePtr<IDocumentLayer> docLayer(layers->QueryNthLayer(i));
        if (!docLayer) return 1;
        const UID layerUID = ::GetUID(docLayer);
        // Lives until the end of the loop body, so each continue and return below locks the layer
        // again, after the callbacks have worked on it unlocked.
        const LayerVisit visit(db, layerUID, docLayer->IsLocked());
        InterfacePtr<ISpreadLayer> spreadLayer(spread->QueryLayer(layerUID, false));
        if (!spreadLayer) return 1;
        // forceHiddenLayers wins over skipHiddenLayers: hidden layers are left out when the first
        // is 0 and the second is not.
        if (skipHiddenLayers && !spreadLayer->IsVisible() && !forceHiddenLayers) continue;
        InterfacePtr<IHierarchy> node(spreadLayer, IID_IHIERARCHY);
        if (!node) return 1;
        const int32_t result =
            WalkPageItemHierarchy(pageList, UIDRef(db, ::GetUID(spreadLayer)), frameCallback, storyCallback,
                                  firstPage, lastPage, kindMode, skipPasteboardItems, itemCount, textCount, 0, stopWord);
        // Ends the remaining layers of this spread but answers 0, so WalkDocument goes on with the
        // next spread; 1 is kept for a missing layer list, spread, layer or node.
        if (result != 0 || (stopWord && *stopWord != 0)) return 0;
    }
    return 0;
}

int32_t WalkDocument(IDocument* document, VNCVFrameCallback* frameCallback, VNCVStoryCallback* storyCallback,
                     int32_t firstPage, int32_t lastPage, int32_t kindMode, int16_t skipHiddenLayers,
                     int16_t skipPasteboardItems, int32_t* itemCount, int32_t* textCount, int16_t* stopWord,
                     int16_t forceHiddenLayers) {
    // textCount is not cleared: the text adds up over several walks unless the caller zeroes it.
    if (itemCount) *itemCount = 0;
    if (!document) return 0;
    IDataBase* db = ::GetDataBase(document);
    const auto stopped = [stopWord] { return stopWord && *stopWord != 0; };

    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!spreads) return 1;
    for (int32_t i = 0; i < spreads->GetSpreadCount(); ++i) {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(i));
        if (!spread) return 1;
        const int32_t result = WalkSpreadLayers(document, spread, frameCallback, storyCallback, firstPage, lastPage,
                                                kindMode, skipHiddenLayers, skipPasteboardItems, itemCount, textCount,
                                                stopWord, forceHiddenLayers);
        if (result != 0) return result;
        if (stopped()) return 0;
    }

    if (InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST); masters) {
        // Master spreads are walked in every kind mode; the page filter then sorts out their
        // frames.
        for (int32_t i = 0; i < masters->GetMasterSpreadCount(); ++i) {
            InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(UIDRef(db, masters->GetNthMasterSpreadUID(i))));
            if (WalkSpreadLayers(document, spread, frameCallback, storyCallback, firstPage, lastPage, kindMode,
                                 skipHiddenLayers, skipPasteboardItems, itemCount, textCount, stopWord,
                                 forceHiddenLayers) != 0 ||
                stopped()) {
                // A failure among the master spreads ends their loop without becoming the result,
                // and the clones may still follow.
                break;
            }
        }
    }

    int32_t result = 0;
    if (!stopped() && AppPrefs().walkCloneItems && MergeCloneItemList()) {
        InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
        const UIDList clones = *MergeCloneItemList();  // a callback may change the list
        for (int32_t i = 0; i < clones.Length(); ++i) {
            const UIDRef entry = clones.GetRef(i);
            if (InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(entry)); !node) continue;
            // The flag 1 lets a listed clone past the test in WalkItem that would turn it away;
            // its frames still go through the page filter.
            result = WalkPageItemHierarchy(pageList, entry, frameCallback, storyCallback, firstPage, lastPage,
                                           kindMode, skipPasteboardItems, itemCount, textCount, 1, stopWord);
            if (result != 0 || stopped()) break;
        }
    }
    return result;
}

int32_t WalkDocumentStories(IDocument* document, VNCVStoryCallback* storyCallback) {
    InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
    if (!stories || !storyCallback) return 0;
    IDataBase* db = ::GetDataBase(document);
    for (int32_t i = 0; i < stories->GetStoryCount(); ++i) {
        InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(UIDRef(db, stories->GetNthStoryUID(i))));
        if (!story) continue;
        int32_t start = 0;
        // Takes in the end-of-story mark, unlike the end given by VisitColumnStory. There is no
        // column and no stop word here, so the callback has to cope with both being null; its
        // nonzero result ends the loop and is returned.
        int32_t end = story->TotalLength();
        if (const int32_t result = storyCallback->ProcessStory(story, &start, &end, UIDRef::gNull, nullptr))
            return result;
    }
    return 0;
}
