/*
 * Changes the stacking order and the layer of page items with host commands that take an item list
 * and one target. Both moves check their arguments and then go through RunWithUID.
 * MoveExtraItemsToLayer picks the items that stand directly on a spread layer, sends them to the
 * active layer with MoveItemsToLayer and logs how many went.
 */
#include "docops/items/ItemStacking.h"

#include <string>

#include "CmdUtils.h"
#include "HostConstants.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "records/settings/JobLog.h"

namespace {

// True when `item` is the child right after `reference` in their parent.
bool StandsDirectlyAfter(UID item, const UIDRef& reference) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(reference));
    if (!node) return false;
    InterfacePtr<IHierarchy> parent(InstantiateAs<IHierarchy>(UIDRef(reference.GetDataBase(), node->GetParentUID())));
    if (!parent) return false;
    const int32_t at = parent->GetChildIndex(reference.GetUID());
    // With children 10, 20, 30 and reference 20 at index 1, only item 30 passes. A reference that
    // is the last child has no follower, and the bound keeps the index inside the list.
    return at >= 0 && at + 1 < parent->GetChildCount() && parent->GetChildUID(at + 1) == item;
}

int32_t RunWithUID(ClassID command, const UIDList& items, const UIDRef& target) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(command));
    InterfacePtr<IUIDData> data(cmd, IID_IUIDDATA);
    if (!cmd || !data) return 1;
    cmd->SetItemList(items);
    data->Set(target);
    return CmdUtils::ProcessCommand(cmd);
}

}  // namespace

int32_t MoveItemAboveItem(UID item, const UIDRef& reference) {
    IDataBase* db = reference.GetDataBase();
    // `item` is a bare UID and is looked up in the reference's database, so both must belong to
    // the same document.
    if (!db || !item.IsValid() || !reference.GetUID().IsValid() || item == reference.GetUID()) return 1;
    if (!InterfacePtr<IHierarchy>(InstantiateAs<IHierarchy>(UIDRef(db, item)))) return 1;
    if (StandsDirectlyAfter(item, reference)) return 0;
    return RunWithUID(kMoveItemAfterCmdBoss, UIDList(UIDRef(db, item)), reference);
}

int32_t MoveItemsToLayer(const UIDList& items, const UIDRef& layer) {
    if (items.IsEmpty() || !layer.GetDataBase() || !layer.GetUID().IsValid()) return 1;
    return RunWithUID(kMoveToLayerCmdBoss, items, layer);
}

int32_t MoveExtraItemsToLayer(IDocument* document, const UIDList& items) {
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    if (!layers || items.IsEmpty()) return 0;
    IDataBase* db = ::GetDataBase(document);
    const UIDRef layer(db, layers->GetActiveLayerUID());
    InterfacePtr<IDocumentLayer> active(InstantiateAs<IDocumentLayer>(layer));
    // The layer is resolved before anything moves, because the log line below needs its name.
    if (!active) return 0;
    // Only items that stand on a spread themselves: a member of a group goes
    // where its group goes.
    UIDList moving(db);
    for (int32_t i = 0; i < items.Length(); ++i) {
        // The database is compared first, since a UID means something only in its own database;
        // the second test drops items that no longer exist there.
        if (items.GetDataBase() != db || !db->IsValidUID(items[i])) continue;
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(UIDRef(db, items[i])));
        // A group member has the group as parent, not a spread layer, and is left out here.
        if (node && db->GetClass(node->GetParentUID()) == kSpreadLayerBoss) moving.Append(items[i]);
    }
    // A failed move answers 0 like an empty selection, and nothing is logged.
    if (moving.IsEmpty() || MoveItemsToLayer(moving, layer) != 0) return 0;
    const std::string line = std::to_string(moving.Length()) + " placed item(s) moved to the layer \"" +
                             active->GetName().GetUTF8String() + "\"";
    OpenErrorLogFile(line.data(), static_cast<int32_t>(line.size()));
    return moving.Length();
}
