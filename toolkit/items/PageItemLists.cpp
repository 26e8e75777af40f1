/*
 * Classifies page items and rewrites a selection list in place. NormalizeItemList asks ClassOfItem
 * and IsGraphicFrameItem whether an entry may stay; otherwise it takes the replacement from the
 * entry's column interface or, failing that, from NearestFrameAbove, which climbs the hierarchy.
 */
#include "items/PageItemLists.h"

#include "HostConstants.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"

namespace {

// The nearest frame above the item, or the invalid reference.
UIDRef NearestFrameAbove(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    // The climb starts at the parent, so the item itself is never the answer. An item without a
    // hierarchy skips the loop and gives the null reference.
    for (InterfacePtr<IHierarchy> up(node ? node->QueryParent() : nullptr); up; up.reset(up->QueryParent())) {
        const UIDRef ref(item.GetDataBase(), ::GetUID(up));
        if (IsGraphicFrameItem(ref)) return ref;
    }
    return UIDRef::gNull;
}

}  // namespace

ClassID ClassOfItem(const UIDRef& item) {
    return item.ExistsInDB() ? item.GetDataBase()->GetClass(item.GetUID()) : kInvalidClass;
}

bool IsGraphicFrameItem(const UIDRef& item) {
    InterfacePtr<IGraphicFrameData> frame(InstantiateAs<IGraphicFrameData>(item));
    return frame && frame->IsGraphicFrame();
}

void NormalizeItemList(UIDList* list, int16_t keepGroups) {
    if (!list) return;
    IDataBase* db = list->GetDataBase();
    // From the end, so that a removal leaves the indexes still to come.
    for (int32_t i = list->Length() - 1; i >= 0; --i) {
        const UIDRef entry(db, list->At(i));
        if ((keepGroups && ClassOfItem(entry) == kGroupItemBoss) || IsGraphicFrameItem(entry)) continue;
        UIDRef frame;
        if (InterfacePtr<IUIDData> columnFrame(InstantiateAs<IUIDData>(entry, IID_ICOLUMNFRAMEUID)); columnFrame) {
            frame = UIDRef(db, columnFrame->GetUID());
        } else {
            frame = NearestFrameAbove(entry);
        }
        list->Remove(i);
        // Inserting at the same index keeps the order, and the new entry is not visited again
        // because i only goes down. Two items inside one frame therefore leave that frame in the
        // list twice.
        if (frame.GetUID().IsValid()) list->Insert(frame.GetUID(), i);
    }
}
