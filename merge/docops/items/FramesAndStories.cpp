/*
 * Answers how page items, frames, text containers and stories belong together, by walking the
 * hierarchy or asking the host's text utilities. The upward walks begin at an item's parent, while
 * the way from a frame to its story goes down through the frame's first child. The two lookups by
 * text index write their out reference only on success, so callers must give it a value
 * beforehand.
 */
#include "docops/items/FramesAndStories.h"

#include "IAnchoredObjectUtils.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"

namespace {

UIDRef FirstFrameAbove(const IHierarchy* node, IDataBase* db) {
    // QueryParent hands over a reference that the smart pointer releases. The next parent is
    // fetched before reset lets go of the current node.
    for (InterfacePtr<IHierarchy> up(node ? node->QueryParent() : nullptr); up; up.reset(up->QueryParent())) {
        // The walk yields bare UIDs, so the database passed in must be the one the node lives in.
        const UIDRef ref(db, ::GetUID(up));
        if (IsGraphicFrameItem(ref)) return ref;
    }
    return UIDRef::gNull;
}

InterfacePtr<ITextUtils> TextUtils() { return InterfacePtr<ITextUtils>(GetExecutionContextSession(), IID_ITEXTUTILS); }

}  // namespace

UIDRef RefOfObject(const IPMUnknown* object) {
    return object ? UIDRef(::GetDataBase(object), ::GetUID(object)) : UIDRef::gNull;
}

UIDRef GetOwningFrame(const IPMUnknown* item) {
    InterfacePtr<IHierarchy> node(item, IID_IHIERARCHY);
    return node ? FirstFrameAbove(node, ::GetDataBase(item)) : UIDRef::gNull;
}

int32_t GetFrameOfColumnItem(const UIDRef& container, UIDRef* frame) {
    InterfacePtr<IMultiColumnTextFrame> text(InstantiateAs<IMultiColumnTextFrame>(container));
    if (!text || !frame) return 1;
    // A stored link to the frame takes precedence. If the link interface exists but holds an
    // invalid UID, the answer is 1 and the hierarchy is not tried.
    if (InterfacePtr<IUIDData> link(InstantiateAs<IUIDData>(container, IID_ICOLUMNFRAMEUID)); link) {
        *frame = UIDRef(container.GetDataBase(), link->GetUID());
        return frame->GetUID().IsValid() ? 0 : 1;
    }
    // Without a link interface the nearest frame above is taken. As with the link, the out
    // reference is overwritten even when the result is 1.
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(container));
    *frame = FirstFrameAbove(node, container.GetDataBase());
    return frame->GetUID().IsValid() ? 0 : 1;
}

UIDRef GetTopLevelItem(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    UIDRef start = item;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    // The walk for an anchored item begins at its anchoring frame. If that frame cannot be found,
    // the item's own parents are walked instead.
    if (types && types->IsAnchoredItem(item)) {
        InterfacePtr<IAnchoredObjectUtils> anchors(GetExecutionContextSession(), IID_IANCHOREDOBJECTUTILS);
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
        if (anchors && node) {
            const UIDRef anchor = anchors->GetAnchorFrame(node);
            if (anchor.GetUID().IsValid()) start = anchor;
        }
    }
    const ClassID cls = ClassOfItem(start);
    if (cls == kSpreadBoss || cls == kPageBoss || cls == kSpreadLayerBoss || cls == kMasterSpreadBoss) return start;
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(start));
    if (!node) return UIDRef::gNull;
    // The answer trails one step behind the walk, so that it stops just below the spread layer.
    // For item 30 in group 20 on layer 10, it goes from 30 to 20 and stays there when 10 turns out
    // to be the layer. If no layer is met, the last node reached is returned.
    UID top = start.GetUID();
    for (InterfacePtr<IHierarchy> up(node->QueryParent()); up; up.reset(up->QueryParent())) {
        const UID parent = ::GetUID(up);
        if (db->GetClass(parent) == kSpreadLayerBoss) break;
        top = parent;
    }
    return UIDRef(db, top);
}

UIDRef GetItemParentRef(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    const UID parent = node ? node->GetParentUID() : kInvalidUID;
    return parent.IsValid() ? UIDRef(item.GetDataBase(), parent) : item;
}

// Unlike the overload with one argument, this one looks down rather than up: it returns the item's
// story, and hands the item itself back as the frame when there is one.
UIDRef GetItemParentRef(const UIDRef& item, int16_t onPath, UIDRef* frame) {
    UIDRef story;
    GetStoryOfFrame(&story, item, onPath, nullptr);
    if (frame) *frame = story.GetUID().IsValid() ? item : UIDRef::gNull;
    return story;
}

// Tests the direct parent's class; a frame further up does not count.
int16_t ParentIsFrame(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    return node && ClassOfItem(UIDRef(item.GetDataBase(), node->GetParentUID())) == kSplineItemBoss ? 1 : 0;
}

int16_t IsFrameItem(const UIDRef& item) { return ClassOfItem(item) == kSplineItemBoss ? 1 : 0; }

// Goes by the frame data and not by the class, so a graphic frame counts whether it is empty or
// holds something other than text.
int16_t IsGraphicFrameWithoutText(const UIDRef& item) {
    InterfacePtr<IGraphicFrameData> frame(InstantiateAs<IGraphicFrameData>(item));
    return frame && frame->IsGraphicFrame() && !frame->GetTextContentUID().IsValid() ? 1 : 0;
}

UIDRef GetStoryOfFrame(UIDRef* story, const UIDRef& frame, int16_t onPath, UIDRef* container) {
    UIDRef result;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    // The host sets no text on paths, so only a frame's own text is found.
    if (!(onPath && types && types->IsTextOnPath(frame))) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
        // Text hangs below its frame: child 0 must be the multi-column container, which in turn
        // knows the text model. A frame without children, or with another kind of first child, has
        // no story here.
        if (node && node->GetChildCount() > 0) {
            const UIDRef first(frame.GetDataBase(), node->GetChildUID(0));
            InterfacePtr<IMultiColumnTextFrame> text(InstantiateAs<IMultiColumnTextFrame>(first));
            const UID model = text ? text->GetTextModelUID() : kInvalidUID;
            if (model.IsValid()) {
                // Set only together with a valid story, and otherwise left as the caller had it.
                if (container) *container = first;
                result = UIDRef(frame.GetDataBase(), model);
            }
        }
    }
    // Written on failure too, with the invalid reference, unlike the container.
    if (story) *story = result;
    return result;
}

UIDRef GetFirstFrameOfModel(const ITextModel* model) {
    InterfacePtr<ITextUtils> utils = TextUtils();
    return utils && model ? utils->GetFirstFrameOfStory(RefOfObject(model)) : UIDRef::gNull;
}

UIDRef GetFirstFrameOfStory(const UIDRef& story) {
    InterfacePtr<ITextUtils> utils = TextUtils();
    return utils ? utils->GetFirstFrameOfStory(story) : UIDRef::gNull;
}

void GetColumnOfTextIndex(const ITextModel* model, int32_t index, UIDRef* container) {
    InterfacePtr<ITextUtils> utils = TextUtils();
    if (!utils || !model || !container) return;
    // The lookup writes to a local, so a failed one cannot disturb the caller's reference.
    UIDRef found;
    if (utils->GetColumnOfTextIndex(RefOfObject(model), index, &found, nullptr) != -1) *container = found;
}

void GetFrameOfTextIndex(const ITextModel* model, int32_t index, UIDRef* frame) {
    InterfacePtr<ITextUtils> utils = TextUtils();
    if (!utils || !model || !frame) return;
    const UIDRef found = utils->GetFrameOfTextIndex(RefOfObject(model), index);
    if (found.GetUID().IsValid()) *frame = found;
}

UIDRef GetStoryFirstFrame(const ITextModel* model) { return GetFirstFrameOfModel(model); }
