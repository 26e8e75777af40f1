/*
 * Answers the merge's questions about items by searching the preflight tables. An object entry
 * carries three indexes, which lead from the asset list to one of its uses and then to a source
 * and clone pair. When a match is found, the prepared item is moved through the CloneMoves hooks
 * and the replaced one is set aside. The tables are only read here; the item positions, the
 * caller's reference and the merge's clone item list are what change.
 */
#include "docops/clones/CloneLookups.h"

#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "IStoryFrameList.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "docops/clones/CloneMoves.h"
#include "docops/clones/PreflightTables.h"
#include "docops/documents/DocumentQueries.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/ItemRules.h"
#include "engine/state/VNCVMergeState.h"
#include "system/SessionInterface.h"

// Takes the first object for this item that has a valid placed copy. The copy must move before the
// item is fitted, because the item's present position is the target. The results of both moves are
// ignored, so 1 means a copy was recorded, not that it moved.
int16_t FindFrameInRecordTable(const UIDRef& item) {
    for (const PreflightCloneObject& object : PreflightCloneObjects()) {
        if (object.item != item.GetUID() || !object.placedCopy.IsValid()) continue;
        CallTransformItemToItem(UIDRef(item.GetDataBase(), object.placedCopy), item);
        CallFitItemToBounds(item, 0);
        return 1;
    }
    return 0;
}

int16_t FindFileInRecordTable(UIDRef* item, const std::string& filePath, int32_t page, int32_t crop,
                              int16_t transparent, int16_t* useFlag) {
    // Cleared before the checks, so the caller reads 0 on every path that does not set it below.
    if (useFlag) *useFlag = 0;
    if (!item || !item->GetDataBase() || !item->GetUID().IsValid()) return 0;
    const std::vector<AssetRecord>& assets = AssetUseList();
    for (const PreflightCloneObject& object : PreflightCloneObjects()) {
        if (object.item != item->GetUID() || object.entries.empty()) continue;
        for (const PreflightClone& entry : object.entries) {
            // A bad asset index skips just this entry, whereas a bad use or pair index further
            // down ends the search of this object.
            if (entry.assetIndex < 0 || entry.assetIndex >= static_cast<int32_t>(assets.size())) continue;
            const AssetRecord& asset = assets[static_cast<std::size_t>(entry.assetIndex)];
            // Path, page, crop and transparency must all agree: a clone of page 2 does not serve a
            // request for page 1 of the same file.
            if (asset.path != filePath || entry.page != page || entry.crop != crop ||
                entry.transparent != transparent)
                continue;
            // A recorded entry without its use or pair yields nothing for
            // this object; an index outside the tables counts as none.
            if (entry.useIndex < 0 || entry.pairIndex < 0 ||
                entry.useIndex >= static_cast<int32_t>(asset.uses.size()))
                break;
            const AssetPlacement& use = asset.uses[static_cast<std::size_t>(entry.useIndex)];
            if (entry.pairIndex >= static_cast<int32_t>(use.pairs.size())) break;
            const AssetUsePair& pair = use.pairs[static_cast<std::size_t>(entry.pairIndex)];
            if (!pair.source.IsValid()) break;
            const UIDRef clone(item->GetDataBase(), pair.source);
            // An anchored item is replaced within its text, so no move or fit follows, the further
            // copy is not listed and the flag stays 0.
            if (IsAnchoredItem(*item)) {
                CallReanchorCloneAsInline(*item, clone);
            } else {
                // Clone and copy both take their position from the item, so they move before the
                // fit shifts it. The caller's reference is switched last, since these calls still
                // need the original.
                CallTransformItemToItem(clone, *item);
                if (pair.clone.IsValid()) {
                    const UIDRef copy(item->GetDataBase(), pair.clone);
                    CallTransformItemToItem(copy, *item);
                    if (UIDList* list = MergeCloneItemList()) list->Append(copy);
                    if (useFlag) *useFlag = use.flag;
                }
                CallFitItemToBounds(*item, 0);
            }
            *item = clone;
            return 1;
        }
    }
    return 0;
}

int16_t UsePreflightClone(const UIDRef& item, const IDFile& file, int32_t pdfPage, int32_t crop, int16_t transparent) {
    // The caller goes on with its own item; only the swap matters to it.
    UIDRef swapped = item;
    // No flag is asked for, so a use's flag is not reported on this route, though a further copy
    // still joins the clone items.
    return FindFileInRecordTable(&swapped, file.GetPath(), pdfPage, crop, transparent, nullptr);
}

int16_t RestorePreflightOriginal(const UIDRef& item) { return FindFrameInRecordTable(item); }

namespace {

// The placement whose pairs hold the item as their clone; null when none.
const AssetPlacement* PlacementWithClone(UID clone) {
    // Pairs may lack a clone, and an invalid UID would match such a pair.
    if (!clone.IsValid()) return nullptr;
    for (const AssetRecord& asset : AssetUseList())
        for (const AssetPlacement& use : asset.uses)
            for (const AssetUsePair& pair : use.pairs)
                if (pair.clone == clone) return &use;
    return nullptr;
}

}  // namespace

// A result of 0 can also be the stored flag of a recorded clone; IsPreflightCloneCopy tells the
// two cases apart.
int16_t GetCloneUseFlag(const UIDRef& item) {
    const AssetPlacement* use = PlacementWithClone(item.GetUID());
    return use ? use->flag : 0;
}

bool IsPreflightCloneCopy(const UIDRef& item) { return PlacementWithClone(item.GetUID()) != nullptr; }

int16_t CanCloneForPreflight(const UIDRef& item) {
    if (!item.GetDataBase() || !item.GetUID().IsValid() || !InterfacePtr<IHierarchy>(InstantiateAs<IHierarchy>(item)))
        return 0;
    if (ParentIsFrame(item)) return 0;
    if (ItemHasRulesOfKinds(item)) return 0;
    InterfacePtr<IPageItemTypeUtils> types = SessionInterface<IPageItemTypeUtils>();
    // Anything but a text frame is accepted here, as threading concerns text frames alone.
    if (!types || !types->IsTextFrame(item)) return 1;
    InterfacePtr<ITextUtils> text = SessionInterface<ITextUtils>();
    const UIDRef story = text ? text->GetStoryOfFrame(item) : UIDRef::gNull;
    // One frame gives 1 and two give 0. A story without a frame list counts as unthreaded and
    // gives 1.
    InterfacePtr<IStoryFrameList> frames(InstantiateAs<IStoryFrameList>(story));
    // Threaded: the story runs through other frames before or after this one.
    return frames && frames->GetFrameCount() > 1 ? 0 : 1;
}
