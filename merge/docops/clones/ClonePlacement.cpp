/*
 * Moves prepared clones onto the items they stand for and parks items beside their spread.
 * ApplyPreflightClones walks the preflight objects, resolves their entries to pairs, and sends
 * both sides of a pair through MoveOnto, which rests on TransformItemToItem. Flagged copies then
 * go on to the source's layer. Failed moves and layer changes are logged and the global error is
 * cleared, so one bad clone does not stop the rest. Positions are compared as top-left corners in
 * spread coordinates.
 */
#include "docops/clones/ClonePlacement.h"

#include <string>

#include "GlobalErrorCode.h"
#include "IBoundsUtils.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IItemLockUtils.h"
#include "ILayerUtils.h"
#include "IOwnerPageUtils.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpreadUtils.h"
#include "ITransformUtils.h"
#include "InterfacePtr.h"
#include "PMMatrix.h"
#include "docops/clones/PreflightTables.h"
#include "docops/items/ItemRules.h"
#include "docops/items/ItemStacking.h"
#include "engine/state/RecordStepping.h"
#include "records/settings/JobLog.h"
#include "system/SessionInterface.h"

namespace {

// The item's top-left corner in its spread's coordinates.
bool SpreadTopLeft(const UIDRef& item, PMPoint* corner, PMRect* bounds) {
    if (!item.GetDataBase() || !item.GetUID().IsValid()) return false;
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (!geometry) return false;
    const PMRect box = geometry->GetBBox(geometry->GetInnerToSpreadMatrix());
    *corner = PMPoint(box.Left(), box.Top());
    if (bounds) *bounds = box;
    return true;
}

// The matrix has unit scale and no rotation, so the item keeps its size and angle and only shifts
// by dx and dy. Without the transform service the answer is 1, which callers treat as a failure.
int32_t Translate(const UIDRef& item, PMReal dx, PMReal dy) {
    InterfacePtr<ITransformUtils> transforms = SessionInterface<ITransformUtils>();
    if (!transforms) return 1;
    return transforms->TransformItems(UIDList(item), PMMatrix(1, 0, 0, 1, dx, dy), CoordinateSpace::kSpread);
}

// Wraps TransformItemToItem for the batch run: a failure becomes a warning in the job log that
// names both items and the status. The status is still returned, but ApplyPreflightClones goes on
// regardless.
int32_t MoveOnto(const UIDRef& item, const UIDRef& source) {
    const int32_t status = TransformItemToItem(item, source);
    if (status != 0) {
        // Handled here: a failed command must not fail the moves after it.
        ClearGlobalErrorCode();
        const std::string line = "Warning: the preflight clone " + std::to_string(item.GetUID().Get()) +
                                 " could not be moved onto item " + std::to_string(source.GetUID().Get()) +
                                 " (error " + std::to_string(status) + ").";
        OpenErrorLogFile(line.data(), static_cast<int32_t>(line.size()));
    }
    return status;
}

// A flagged copy joins the layer of the item it was moved onto, unless it
// is locked or still lies on the pasteboard.
void ToSourceLayer(const UIDRef& second, const UIDRef& source) {
    InterfacePtr<IItemLockUtils> locks = SessionInterface<IItemLockUtils>();
    InterfacePtr<IOwnerPageUtils> owners = SessionInterface<IOwnerPageUtils>();
    InterfacePtr<ILayerUtils> layers = SessionInterface<ILayerUtils>();
    // The pasteboard test looks at where the copy lies now, so this has to run after the move onto
    // the source. A copy whose move failed may still be there and then keeps its layer.
    if (!locks || !owners || !layers || locks->IsLocked(second) || owners->IsItemOnPasteboard(second)) return;
    const UID layer = layers->GetItemLayerUID(source);
    // Nothing is done when the source has no valid layer or both items already share one.
    if (!layer.IsValid() || layer == layers->GetItemLayerUID(second)) return;
    if (const int32_t status = MoveItemsToLayer(UIDList(second), UIDRef(source.GetDataBase(), layer)); status != 0) {
        ClearGlobalErrorCode();
        const std::string line = "Warning: the preflight clone " + std::to_string(second.GetUID().Get()) +
                                 " could not be moved to the layer of item " + std::to_string(source.GetUID().Get()) +
                                 " (error " + std::to_string(status) + ").";
        OpenErrorLogFile(line.data(), static_cast<int32_t>(line.size()));
    }
}

// Valid indexes run from 0 to size - 1: with three elements 2 passes, while 3 and -1 do not. An
// empty list accepts none.
bool IsSet(int32_t index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

}  // namespace

// Shifts the item by the difference of the two corners: from (10, 20) to a target at (110, 70) it
// moves by 100 and 50. The target is not touched and sizes are not matched. Returns 1 when either
// corner cannot be read.
int32_t TransformItemToItem(const UIDRef& item, const UIDRef& target) {
    PMPoint from;
    PMPoint to;
    if (!SpreadTopLeft(item, &from, nullptr) || !SpreadTopLeft(target, &to, nullptr)) return 1;
    return Translate(item, to.X() - from.X(), to.Y() - from.Y());
}

// Parks the item just outside its spread, keeping its height on the page. With a spread from 0 to
// 600 and an item 50 wide whose left edge is at 200, `right` 0 puts that edge at -50, a shift of
// -250; any other value puts it at 600, a shift of 400.
int32_t FitItemToBounds(const UIDRef& item, int32_t right) {
    if (!item.GetDataBase() || !item.GetUID().IsValid()) return 1;
    InterfacePtr<ISpreadUtils> spreads = SessionInterface<ISpreadUtils>();
    InterfacePtr<IBoundsUtils> boundsUtils = SessionInterface<IBoundsUtils>();
    // An item that belongs to no spread has no edge to be parked against.
    if (!spreads || !boundsUtils || !spreads->GetSpreadUID(item).IsValid()) return 1;
    PMPoint corner;
    PMRect own;
    PMRect spread;
    if (!SpreadTopLeft(item, &corner, nullptr) || !boundsUtils->GetBounds(item, 0, &own) ||
        !boundsUtils->GetBounds(item, 3, &spread))
        return 1;
    // On the left side the item's own width is taken off, so its right edge meets the spread's
    // left edge instead of overlapping it.
    const PMReal left = right != 0 ? spread.Right() : spread.Left() - own.Width();
    return Translate(item, left - corner.X(), 0);
}

// Stops at the first page with rules. A missing document or page list answers false, the same as a
// document without such pages.
bool DocumentHasRulePages(const UIDRef* document) {
    if (!document || !document->GetDataBase()) return false;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(*document));
    InterfacePtr<IPageList> pages(doc, IID_IPAGELIST);
    if (!pages) return false;
    for (int32_t i = 0; i < pages->GetPageCount(); ++i)
        if (PageHasRules(doc.get(), i) != 0) return true;
    return false;
}

// Returns -1 only when there is no document or database; otherwise 0, even if single moves failed.
// Both output pointers and `mode` may be null.
int16_t ApplyPreflightClones(const UIDRef* document, int16_t* noRulePages, const int32_t* mode,
                             int16_t* hasRulePages) {
    if (!document || !document->GetDataBase()) return -1;
    IDataBase* db = document->GetDataBase();
    const std::vector<AssetRecord>& assets = AssetUseList();
    for (const PreflightCloneObject& object : PreflightCloneObjects()) {
        const UIDRef source(db, object.item);
        for (const PreflightClone& clone : object.entries) {
            // The indexes are checked one level at a time, since a use list can only be measured
            // once its asset is known. A stale entry is skipped and the object's next entry is
            // still tried.
            if (!IsSet(clone.assetIndex, assets.size())) continue;
            const AssetRecord& asset = assets[static_cast<std::size_t>(clone.assetIndex)];
            if (!IsSet(clone.useIndex, asset.uses.size())) continue;
            const AssetPlacement& use = asset.uses[static_cast<std::size_t>(clone.useIndex)];
            if (!IsSet(clone.pairIndex, use.pairs.size())) continue;
            const AssetUsePair& pair = use.pairs[static_cast<std::size_t>(clone.pairIndex)];
            // Either side of a pair may be absent: a missing source does not keep the clone from
            // being moved.
            if (pair.source.IsValid()) MoveOnto(UIDRef(db, pair.source), source);
            if (!pair.clone.IsValid()) continue;
            const UIDRef second(db, pair.clone);
            MoveOnto(second, source);
            // The layer change follows the move, because ToSourceLayer leaves a copy on the
            // pasteboard alone.
            if (use.flag != 0) ToSourceLayer(second, source);
        }
    }
    // In any other mode the two outputs are left as the caller set them. They come from different
    // sources, a scan of the document's pages and the rule page count, so one is not simply the
    // reverse of the other.
    if (mode && *mode == 3) {
        if (hasRulePages) *hasRulePages = DocumentHasRulePages(document) ? 1 : 0;
        if (noRulePages) *noRulePages = GetRulePageCount() < 1 ? 1 : 0;
    }
    return 0;
}
