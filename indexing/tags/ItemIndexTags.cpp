/*
 * Reads and stores the tags of one page item, and turns a selection into items that can carry
 * them. Reading goes straight to the item's data, while storing runs a command and then a second
 * one if the on-screen marker has to change.
 */
#include "tags/ItemIndexTags.h"

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "HostConstants.h"
#include "IAdornmentList.h"
#include "IClassIDData.h"
#include "ICommand.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"

namespace {

bool HasItemGeometry(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    return geometry != nullptr;
}

UIDRef NearestParentWithGeometry(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    // The next parent is queried before reset lets go of the current node. The item itself is not
    // tested, only those above it.
    for (InterfacePtr<IHierarchy> up(node ? node->QueryParent() : nullptr); up; up.reset(up->QueryParent())) {
        const UIDRef ref(item.GetDataBase(), ::GetUID(up));
        if (HasItemGeometry(ref)) return ref;
    }
    return UIDRef::gNull;
}

int32_t ProcessTabulonAdornmentCommand(const UIDRef& item, bool add) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(add ? kAddAdornmentCmdBoss : kRemoveAdornmentCmdBoss));
    InterfacePtr<IClassIDData> data(cmd, IID_ICLASSIDDATA);
    if (!cmd || !data) return kFailure;
    data->Set(kTabulonAdornmentBoss);
    UIDList items(item.GetDataBase());
    items.Append(item.GetUID());
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

}  // namespace

// Appending lets a caller gather several items in one list; for a single item's tags, pass an
// empty list.
void GetItemIndexTags(const UIDRef& item, IndexTagList& tags) {
    InterfacePtr<ITabulonSlugData> data(InstantiateAs<ITabulonSlugData>(item));
    if (!data) return;
    const IndexTagList held = data->GetTags();
    tags.insert(tags.end(), held.begin(), held.end());
}

int32_t SetItemIndexTags(const UIDRef& item, const IndexTagList& tags) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTabulonSlugCmdBoss));
    InterfacePtr<ITabulonSlugData> data(cmd, IID_ITABULONSLUGDATA);
    if (!cmd || !data || !item.GetDataBase()) return kFailure;
    data->SetTags(tags);
    UIDList items(item.GetDataBase());
    items.Append(item.GetUID());
    cmd->SetItemList(items);
    const int32_t result = CmdUtils::ProcessCommand(cmd);
    // The marker is touched only once the tags are stored, so a failed store leaves it as it was.
    if (result != kSuccess) return result;
    InterfacePtr<IAdornmentList> adornments(InstantiateAs<IAdornmentList>(item));
    // Compared with the new list so that a marker is neither added twice nor removed when absent;
    // replacing 3 tags by 2 runs no marker command.
    const bool marked = adornments && adornments->HasAdornment(kTabulonAdornmentBoss);
    if (!tags.empty() && !marked) return ProcessTabulonAdornmentCommand(item, true);
    if (tags.empty() && marked) return ProcessTabulonAdornmentCommand(item, false);
    return kSuccess;
}

void NormaliseTargetItems(UIDList& items, bool keepGroups) {
    IDataBase* db = items.GetDataBase();
    if (!db) return;
    // Going backwards keeps the indexes still to visit valid when an entry is removed. In A, B, C
    // with B lacking geometry, B's parent takes index 1, or C moves there; either way A is next at
    // 0.
    for (int32_t i = items.Length() - 1; i >= 0; --i) {
        const UIDRef entry(db, items.At(i));
        if (keepGroups && db->GetClass(entry.GetUID()) == kGroupItemBoss) continue;
        if (HasItemGeometry(entry)) continue;
        const UIDRef parent = NearestParentWithGeometry(entry);
        items.Remove(i);
        if (parent.GetUID().IsValid()) items.Insert(parent.GetUID(), i);
    }
}
