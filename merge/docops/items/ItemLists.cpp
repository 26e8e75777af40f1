/*
 * Collects frames and groups from the item hierarchy, and ungroups, copies and deletes page items
 * through host commands. UngroupCloneItems filters the merge's clone list and hands each remaining
 * group to UngroupAll, whose recursive helper goes on with the item list that the finished command
 * leaves. That filter and IsInHostItemList read the groups held by anchored objects through the
 * same helper. A command gets its item list before it is processed, and results are read from it
 * only afterwards.
 */
#include "docops/items/ItemLists.h"

#include "CmdUtils.h"
#include "IAnchoredGroupUtils.h"
#include "ICommand.h"
#include "IDocumentFontList.h"
#include "IDuplicateCmdData.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IItemLockUtils.h"
#include "ILayerUtils.h"
#include "ISession.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/clones/CloneLookups.h"
#include "engine/state/VNCVMergeState.h"
#include "docops/items/FramesAndStories.h"

namespace {

bool IsGroup(const UIDRef& item) { return ClassOfItem(item) == kGroupItemBoss; }

// False when an ungroup failed: the whole walk stops.
bool UngroupLevels(const UIDList& list) {
    for (int32_t i = 0; i < list.Length(); ++i) {
        const UIDRef entry = list.GetRef(i);
        // Entries that are no groups are passed over, so a list of plain frames ends the recursion
        // with true.
        if (!IsGroup(entry)) continue;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kUngroupCmdBoss));
        if (!cmd) return false;
        cmd->SetItemList(UIDList(entry));
        // False travels up through the calling levels, so later entries of the outer lists are not
        // touched either; groups dissolved before the failure are not put back.
        if (CmdUtils::ProcessCommand(cmd) != 0) return false;
        // The processed command's own list is the next level: when group A releases a frame and
        // group B, this call skips the frame and ungroups B.
        if (!UngroupLevels(cmd->GetItemList())) return false;
    }
    return true;
}

}  // namespace

// The parent itself is not appended, and the list is added to without being cleared first.
void CollectGroupLeaves(const UIDRef& parent, UIDList* list, int16_t recurse) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(parent));
    if (!node || !list) return;
    IDataBase* db = parent.GetDataBase();
    for (int32_t i = 0; i < node->GetChildCount(); ++i) {
        const UIDRef child(db, node->GetChildUID(i));
        const ClassID cls = ClassOfItem(child);
        if (cls == kGroupItemBoss && recurse) {
            // The nested group is not listed itself. For a frame A and a group G of frames B and C
            // the result is A, B, C with `recurse`, and A, G without.
            CollectGroupLeaves(child, list, 1);
        } else if (cls == kGroupItemBoss || cls == kSplineItemBoss) {
            list->Append(child);
        }
    }
}

// Tests the entries themselves, not what stands below them.
int16_t ListHasGroup(UIDList list) {
    for (int32_t i = 0; i < list.Length(); ++i)
        if (IsGroup(list.GetRef(i))) return 1;
    return 0;
}

void Ungroup(const UIDRef& group) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kUngroupCmdBoss));
    if (!cmd) return;
    cmd->SetItemList(UIDList(group));
    CmdUtils::ProcessCommand(cmd);
}

void UngroupAll(UIDList list) { UngroupLevels(list); }

namespace {

// The host's list of groups that anchored objects hold; empty without the
// host utility.
UIDList AnchoredGroupsOf(IDataBase* db) {
    UIDList groups(db);
    InterfacePtr<IAnchoredGroupUtils> anchored(GetExecutionContextSession(), IID_IANCHOREDGROUPUTILS);
    if (anchored && db) anchored->GetAnchoredGroups(db, &groups);
    return groups;
}

}  // namespace

void UngroupCloneItems() {
    if (!MergeCloneItemList() || MergeCloneItemList()->IsEmpty()) return;
    InterfacePtr<IItemLockUtils> locks(GetExecutionContextSession(), IID_IITEMLOCKUTILS);
    // A copy, so that length and indexes hold for the loop even if the merge's list changes while
    // the ungroup commands run.
    const UIDList clones = *MergeCloneItemList();
    // Asked once: the list reads every anchored object of the document.
    const UIDList kept = AnchoredGroupsOf(clones.GetDataBase());
    for (int32_t i = 0; i < clones.Length(); ++i) {
        const UIDRef entry = clones.GetRef(i);
        if (!IsGroup(entry) || GetCloneUseFlag(entry) == 0) continue;
        // Without the lock utility no group counts as locked.
        if ((locks && locks->IsLocked(entry)) || kept.Contains(entry.GetUID())) continue;
        // Each group goes in as a list of its own: a failed ungroup ends the walk below this
        // clone, and the next clones still get their turn.
        UngroupAll(UIDList(entry));
    }
}

int16_t IsInHostItemList(const UIDRef& item) {
    return item.GetDataBase() && AnchoredGroupsOf(item.GetDataBase()).Contains(item.GetUID()) ? 1 : 0;
}

int32_t DuplicateItemInPlace(const UIDRef& item, UID* copy) {
    InterfacePtr<ILayerUtils> layers(GetExecutionContextSession(), IID_ILAYERUTILS);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    // A missing utility leaves the UID invalid, so the test below covers it too and `layers` can
    // be used after that without another check.
    const UID layer = layers ? layers->GetItemLayerUID(item) : kInvalidUID;
    if (!layer.IsValid() || !node) return 1;
    const UIDRef spreadLayer(item.GetDataBase(),
                             layers->GetSpreadLayerUID(UIDRef(item.GetDataBase(), node->GetSpreadUID()), layer));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateItemsCmdBoss));
    InterfacePtr<IDuplicateCmdData> data(cmd, IID_IDUPLICATECMDDATA);
    if (!cmd || !data) return 1;
    cmd->SetItemList(UIDList(item));
    // A zero offset keeps the position; the target is the part of the item's layer that lies on
    // the item's own spread.
    data->Set(PMPoint(0, 0), spreadLayer);
    const int32_t error = CmdUtils::ProcessCommand(cmd);
    // `copy` is written on success only; after an error the caller's value stands.
    if (error == 0 && copy) *copy = cmd->GetItemList().At(0);
    return error;
}

int32_t DeleteItem(const UIDRef& item) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(cmd);
}

void DeleteItemsAndRefresh(const IPMUnknown* document, const UIDList& items) {
    if (!document || !::GetDataBase(document)) return;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!cmd) return;
    cmd->SetItemList(items);
    if (CmdUtils::ProcessCommand(cmd) != 0) return;
    // The deleted items may have held the only text in some font: the
    // document's font list is taken afresh.
    InterfacePtr<IDocumentFontList> fonts(document, IID_IDOCUMENTFONTLIST);
    if (fonts) fonts->Refresh();
}
