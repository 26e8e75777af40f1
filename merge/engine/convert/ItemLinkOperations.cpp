/*
 * Applies a frame callback and a story callback to the links of one page item and its descendants,
 * either to change keys or to proof. ChangeKeysInPageItem and RunItemLinkCallbacks each fill an
 * ItemLinkVisit, which carries the callback pair and the rules for using them, and VisitItemLinks
 * passes that same visit down the hierarchy. The callbacks do the work on the links; the code here
 * decides which items and stories they see, and in what order. ProofDocument builds its own pair
 * and goes through RunItemLinkCallbacks.
 */
#include "engine/convert/ItemLinkOperations.h"

#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "docops/items/FramesAndStories.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "engine/walk/StoryProofCallbacks.h"
#include "engine/walk/TextLinkEditCallbacks.h"

namespace {

// What one visit does with a frame item and a text column.
struct ItemLinkVisit {
    // Both callbacks are borrowed and called without a null test, so they must be set and must
    // outlive the visit.
    VNCVFrameCallback* frame = nullptr;
    VNCVStoryCallback* story = nullptr;
    // Story callback on text columns and on the story of a text frame.
    bool stories = true;
    // Frame callback on the frame item (by the item's kind).
    bool (*frameWanted)(const UIDRef& item, int16_t changeType) = nullptr;
    // VisitItemLinks only hands this on to frameWanted; KeyChangeTakesFrame reads it,
    // ProofTakesFrame does not.
    int16_t changeType = 1;
    // A text frame whose text cannot be reached ends the visit with 0.
    bool textFrameNeedsStory = false;
};

int32_t WholeStory(VNCVStoryCallback* callback, ITextModel* model, const UIDRef& frame) {
    // Stops short of the story's final character: a TotalLength of 12 gives start 0 and end 11.
    // The callback gets the addresses of these locals, so changes it makes to them are dropped.
    int32_t start = 0, end = model->TotalLength() - 1;
    return callback->ProcessStory(model, &start, &end, frame, nullptr);
}

// `storyTaken`: the item is a text column of a frame whose visit took its
// story already.
int32_t VisitItemLinks(const UIDRef& item, const ItemLinkVisit& visit, bool storyTaken = false) {
    IDataBase* db = item.GetDataBase();
    if (!db) return 0;
    const ClassID cls = db->GetClass(item.GetUID());
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    bool childrenStoryTaken = false;
    // A column reached on its own, for example as the starting item, takes its story here. The
    // storyTaken test keeps a story from being processed twice, once for the frame and again for
    // its child column.
    if (cls == kMultiColumnItemBoss && visit.stories && !storyTaken) {
        InterfacePtr<IMultiColumnTextFrame> column(InstantiateAs<IMultiColumnTextFrame>(item, IID_ITEXTCOLUMN));
        if (!column) return 0;
        InterfacePtr<ITextModel> model(column->QueryTextModel());
        if (!model) return 1;
        if (const int32_t result = WholeStory(visit.story, model.get(), item)) return result;
        int32_t items = 0, texts = 0;
        int16_t stop = 0;
        if (const int32_t result = WalkStoryInlineItems(model.get(), 0, model->TotalLength() - 1, visit.frame,
                                                        visit.story, &items, &texts, &stop))
            return result;
    } else if (cls == kSplineItemBoss && types) {
        if (visit.stories && types->HasTextContent(item)) {
            // Set before the story is looked up, so the child columns skip it even when no text
            // model is found.
            childrenStoryTaken = true;
            UIDRef storyRef;
            GetStoryOfFrame(&storyRef, item, 0, nullptr);
            InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(storyRef));
            // The story callback's result is dropped here, unlike in the column branch, so the
            // frame callback still gets its turn.
            if (model)
                WholeStory(visit.story, model.get(), item);
            else if (visit.textFrameNeedsStory)
                return 0;
        }
        if (visit.frameWanted(item, visit.changeType)) {
            UIDRef visited = item;
            if (const int32_t result = visit.frame->ProcessFrame(visited, nullptr)) return result;
        }
    }
    // The callbacks may have removed the item, so its class is looked up again before its
    // hierarchy is used.
    if (!db->GetClass(item.GetUID()).IsValid()) return 0;
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    // Counting down keeps the lower indexes valid if a visit removes the child just handled: three
    // children go 2, 1, 0. Without a hierarchy the count starts at -1 and the loop is skipped.
    for (int32_t i = node ? node->GetChildCount() - 1 : -1; i >= 0; --i)
        if (VisitItemLinks(UIDRef(db, node->GetChildUID(i)), visit, childrenStoryTaken) != 0) break;
    // A child's stop ends only the loop above; because 0 goes up, the siblings of this item are
    // still visited.
    return 0;
}

// Must agree with the stories flag set in ChangeKeysInPageItem: type 2 takes stories and text
// frames, type 3 takes neither.
bool KeyChangeTakesFrame(const UIDRef& item, int16_t changeType) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    switch (changeType) {
        case 1:
        case 4:
            return true;
        case 2:
            return types && types->IsTextFrame(item);
        case 3:
            return IsGraphicFrameWithoutText(item) != 0;
        default:
            return false;
    }
}

// Proofs and pulls visit every frame.
bool ProofTakesFrame(const UIDRef&, int16_t) { return true; }

}  // namespace

int16_t ChangeKeysInPageItem(const UIDRef& item, const uint8_t* newKey, int16_t changeType) {
    if (!KeyFitsLinkRecord(newKey)) {
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorChangeKeysKeyTooLong");
        return 1;
    }
    VNCVChangeKeysFrameCallback frame(0, 0, PMString());
    VNCVChangeKeysTextCallback story(0, 0, PMString());
    if (frame.GetStatus() != 0 || story.GetStatus() != 0) return 1;
    frame.SetNewKey(newKey);
    story.SetNewKey(newKey);
    ItemLinkVisit visit;
    visit.frame = &frame;
    visit.story = &story;
    visit.stories = changeType == 1 || changeType == 2 || changeType == 4;
    visit.frameWanted = KeyChangeTakesFrame;
    visit.changeType = changeType;
    return static_cast<int16_t>(VisitItemLinks(item, visit));
}

int32_t ProofDocument(const UIDRef& item) {
    VNCVProofFrameCallback frame(0, 0, PMString(), 2);
    VNCVProofStoryCallback story(0, 0, PMString());
    if (frame.GetStatus() != 0 || story.GetStatus() != 0) return 1;
    return RunItemLinkCallbacks(item, &frame, &story);
}

int32_t RunItemLinkCallbacks(const UIDRef& item, VNCVFrameCallback* frame, VNCVStoryCallback* story) {
    ItemLinkVisit visit;
    visit.frame = frame;
    visit.story = story;
    visit.frameWanted = ProofTakesFrame;
    // A text frame whose story cannot be reached is left before its frame callback and its
    // children. A key change keeps the default false and goes on with both.
    visit.textFrameNeedsStory = true;
    return VisitItemLinks(item, visit);
}
