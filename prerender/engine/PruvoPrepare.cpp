// The steps of a pass before and after the pages are pre-rendered: layers
// unlocked, groups with variable data ungrouped, the merge layer made, 2-D
// bar codes relinked, master spreads copied into the document and every
// item moved onto the merge layer; at the end the copies brought back onto
// their masters.
#include <filesystem>

#include "CmdUtils.h"
#include "IBoolData.h"
#include "SessionWorkspace.h"
#include "UngroupPrefs.h"
#include "GlobalErrorCode.h"
#include "HostConstants.h"
#include "IApplyMasterCmdData.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocumentLayer.h"
#include "IHierarchy.h"
#include "IItemLockUtils.h"
#include "ILayerList.h"
#include "ILayerOptionsCmdData.h"
#include "ILinkManager.h"
#include "ILinkResource.h"
#include "ILinkUtils.h"
#include "IMasterSpreadList.h"
#include "INewSpreadCmdData.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadContentCmdData.h"
#include "ISpreadList.h"
#include "IStringData.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PPMLPageItems.h"
#include "PruvoIDs.h"
#include "bus/PruvoCalls.h"
#include "core/PruvoGlobals.h"
#include "engine/PruvoEngine.h"
#include "items/PruvoPageItems.h"
#include "items/PruvoRunExport.h"

namespace {

// Answers kFailure when the command cannot be created, so that a caller sees it like a failed
// command.
int32_t RunPruvoCommand(ClassID cls, const UIDList& items) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) return kFailure;
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

bool PruvoBoxesMeet(const PPMLRect& a, const PPMLRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A group lies over an item that must stay where it is: a frame, or an
// item whose link kind is a plain one.
bool OverlapsBlockingItem(const UIDList& list, int32_t index) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    const UIDRef item = list.GetRef(index);
    if (!types || !types->IsGroup(item)) return false;
    // Both boxes are taken on the pasteboard, so that they are compared in one coordinate space.
    const PPMLRect box = GetItemBoundsOnPasteboard(item);
    for (int32_t i = 0; i < list.Length(); ++i) {
        if (i == index) continue;
        const UIDRef other = list.GetRef(i);
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(other));
        // Members of the group itself lie within its box and must not count as blocking.
        if (node && node->GetParentUID() == item.GetUID()) continue;
        if (!PruvoBoxesMeet(box, GetItemBoundsOnPasteboard(other))) continue;
        if (types->IsTextFrame(other) || types->IsGraphicFrame(other) || HasPlainLinkKind(other)) return true;
    }
    return false;
}

// Ungroups the page's variable groups until none is left (nested groups
// come up as items of the page when their group goes).
void UngroupPageGroups(const UIDRef& document, int32_t pageKind, int32_t page, int32_t masterIndex) {
    InterfacePtr<IItemLockUtils> locks(GetExecutionContextSession(), IID_IITEMLOCKUTILS);
    IDataBase* db = document.GetDataBase();
    // The spread and its item list are read again in each round, because ungrouping changes what
    // the page holds. A round that ungroups nothing ends the loop; a cancel leads to such a round,
    // as the walk below then does not start.
    for (;;) {
        UIDRef spreadRef;
        int32_t inSpread = -1;
        if (!FindPageSpread(document, pageKind, page, masterIndex, &spreadRef, &inSpread)) return;
        InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(spreadRef));
        if (!spread) return;
        UIDList items(db);
        spread->GetItemsOnPage(inSpread, &items, false);
        bool ungrouped = false, lastSucceeded = false;
        for (int32_t i = items.Length() - 1; i >= 0 && Pruvo().cancel == 0; --i) {
            const UIDRef item = items.GetRef(i);
            if (db->GetClass(item.GetUID()) != kGroupItemBoss || !IsItemVariable(item)) continue;
            // Being locked does not by itself keep a group together: it stays grouped when it is
            // locked and also lies over a blocking item.
            if (locks && locks->IsLocked(item) && OverlapsBlockingItem(items, i)) continue;
            // A failed command leaves the host's global error code set, and further commands fail
            // while it is set, so it has to be cleared before the next group is tried.
            lastSucceeded = RunPruvoCommand(kUngroupCmdBoss, UIDList(item)) == kSuccess;
            // A group that cannot be ungrouped stays as it is; the walk goes on.
            if (!lastSucceeded) ClearGlobalErrorCode();
            ungrouped = ungrouped || lastSucceeded;
        }
        if (!ungrouped || !lastSucceeded) return;
    }
}

}  // namespace

// Gathers the locked layers first and unlocks them with one command. The pages layer is left out,
// and a document without a layer list or without a locked layer counts as done.
int32_t UnlockDocumentLayers(const UIDRef& document) {
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(document));
    if (!layers) return 0;
    UIDList locked(document.GetDataBase());
    for (int32_t i = 0; i < layers->GetCount(); ++i) {
        InterfacePtr<IDocumentLayer> layer(layers->QueryNthLayer(i));
        if (layer && !layer->IsPagesLayer() && layer->IsLocked()) locked.Append(layers->GetNthLayerUID(i));
    }
    if (locked.IsEmpty()) return 0;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLayerOptionsCmdBoss));
    InterfacePtr<ILayerOptionsCmdData> data(cmd, IID_ILAYEROPTIONSCMDDATA);
    if (!cmd || !data) return kFailure;
    data->SetLocked(false);
    cmd->SetItemList(locked);
    return CmdUtils::ProcessCommand(cmd);
}

namespace {

bool PruvoSetUngroupKeepsLayers(bool on) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetUngroupPrefsCmdBoss));
    InterfacePtr<IBoolData> data(cmd, IID_IUNGROUPPREFSCMDDATA);
    if (!cmd || !data) return false;
    data->Set(on);
    return CmdUtils::ProcessCommand(cmd) == kSuccess;
}

}  // namespace

void UngroupVariableGroups(const UIDRef& document, int32_t mode) {
    (void)mode;  // every group the walk meets lies on a page
    // The members of an ungrouped group stay on the group's layer, so the
    // stacking the pass reads is the one the page shows.
    InterfacePtr<IBoolData> keepLayers(InstantiateAs<IBoolData>(GetSessionWorkspace(), IID_IUNGROUPPREFS));
    // Remembered so that the last line can put it back: the preference belongs to the session
    // workspace, not to the document, and would outlast the pass. A missing preference reads as
    // off.
    const bool kept = keepLayers && keepLayers->Get();
    PruvoSetUngroupKeepsLayers(false);
    for (int32_t p = 0; p < GetDocumentPageCount(document); ++p) UngroupPageGroups(document, kPruvoDocumentPages, p, 0);
    for (int32_t m = 0; m < GetMasterSpreadCount(document); ++m)
        for (int32_t p = 0; p < GetMasterSpreadPageCount(document, m); ++p)
            UngroupPageGroups(document, kPruvoMasterPages, p, m);
    PruvoSetUngroupKeepsLayers(kept);
}

int32_t CreateMergeLayer(const UIDRef& document, UID* layer) {
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(document));
    if (!layers) return 1;
    const PMString name(kPruvoMergeLayerName, PMString::kNoTranslate);
    // An existing layer of this name, even one left by an earlier pass, is refused and not reused.
    // The step shows its own message here, so OptimizeDocument adds none.
    if (layers->FindByName(name) != kInvalidUID) {
        PruvoPassAlert(PMString(kPruvoLayerConflictKey));
        return 1;
    }
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewLayerCmdBoss));
    InterfacePtr<IStringData> data(cmd, IID_ISTRINGDATA);
    if (!cmd || !data) return kFailure;
    data->Set(name);
    cmd->SetItemList(UIDList(document));
    // The new layer's UID comes back through the command's item list, which held the document
    // before; *layer stays untouched on failure.
    const int32_t error = CmdUtils::ProcessCommand(cmd);
    if (error != kSuccess) {
        PruvoPassAlert(PMString("The layer \"_Corvane_\" could not be made. The document is left as it was before.",
                                PMString::kNoTranslate));
        return error;
    }
    *layer = cmd->GetItemList().At(0);
    return 0;
}

namespace {

// Points the first link of the frame's first child at the same file name in the given folder: with
// folder "/tmp/run", a link to "/jobs/old/code7.eps" becomes "/tmp/run/code7.eps". A frame without
// a child, or a child without a link, is left as it is.
void RelinkGraphicToFolder(const UIDRef& frame, const std::string& folder) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    if (!node || node->GetChildCount() == 0) return;
    const UIDRef child(frame.GetDataBase(), node->GetChildUID(0));
    InterfacePtr<ILinkManager> links(InstantiateAs<ILinkManager>(child));
    InterfacePtr<ILinkUtils> utils(GetExecutionContextSession(), IID_ILINKUTILS);
    if (!links || !utils || links->GetLinkCount() == 0) return;
    InterfacePtr<ILinkResource> link(links->QueryNthLink(0));
    if (!link) return;
    const std::string name = std::filesystem::path(link->GetLongName().GetUTF8String()).filename().string();
    // Begin and end must stay paired: a return put between them would leave the transaction open.
    frame.GetDataBase()->BeginTransaction();
    utils->Relink(child, IDFile(folder + "/" + name));
    frame.GetDataBase()->EndTransaction();
}

// Visits one page and changes just graphic frames without text that IsBarcodeFrame accepts; a page
// whose spread is not found is passed over.
void RelinkPageBarcodes(const UIDRef& document, int32_t pageKind, int32_t page, int32_t masterIndex,
                        const std::string& folder) {
    UIDRef spreadRef;
    int32_t inSpread = -1;
    if (!FindPageSpread(document, pageKind, page, masterIndex, &spreadRef, &inSpread)) return;
    InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(spreadRef));
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!spread || !types) return;
    UIDList items(document.GetDataBase());
    spread->GetItemsOnPage(inSpread, &items, false);
    for (int32_t i = items.Length() - 1; i >= 0; --i) {
        const UIDRef item = items.GetRef(i);
        if (types->IsGraphicFrame(item) && !types->HasTextContent(item) && IsBarcodeFrame(item))
            RelinkGraphicToFolder(item, folder);
    }
}

}  // namespace

// Runs before PrepareMasterSpreadCopies, so that the copies made from the masters take over the
// relinked graphics. Without a temp folder the links stay as they are and the pass goes on.
void RelinkBarcodeGraphics(const UIDRef& document) {
    std::string folder;
    if (GetOptimizerTempFolder(&folder) != 0 || folder.empty()) return;
    for (int32_t m = 0; m < GetMasterSpreadCount(document); ++m)
        for (int32_t p = 0; p < GetMasterSpreadPageCount(document, m); ++p)
            RelinkPageBarcodes(document, kPruvoMasterPages, p, m, folder);
    for (int32_t p = 0; p < GetDocumentPageCount(document); ++p)
        RelinkPageBarcodes(document, kPruvoDocumentPages, p, 0, folder);
}

// Gives a master spread that has items a document spread with the same content as real page items,
// so that the page-by-page steps can treat it like the others. A new spread of the same page count
// is added, the master applied to its pages and its items overridden there; the pair of copy and
// master index is kept for MoveCopiesBackToMasters.
int32_t PrepareMasterSpreadCopies(const UIDRef& document, std::vector<MasterCopy>* copies) {
    InterfacePtr<IMasterSpreadList> masters(InstantiateAs<IMasterSpreadList>(document));
    if (!masters) return 0;
    IDataBase* db = document.GetDataBase();
    for (int32_t m = 0; m < masters->GetMasterSpreadCount(); ++m) {
        const UIDRef master(db, masters->GetNthMasterSpreadUID(m));
        InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(master));
        if (!spread) break;
        bool hasItems = false;
        for (int32_t p = 0; p < spread->GetNumPages() && !hasItems; ++p) {
            UIDList items(db);
            spread->GetItemsOnPage(p, &items, false);
            hasItems = !items.IsEmpty();
        }
        // Masters without items get no copy, so copies and masters do not run in step: with three
        // masters and the second one empty, the stored indexes are 0 and 2.
        if (!hasItems) continue;
        InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        InterfacePtr<INewSpreadCmdData> addData(add, IID_INEWSPREADCMDDATA);
        if (!add || !addData) return kFailure;
        addData->Set(spread->GetNumPages(), -1);
        add->SetItemList(UIDList(document));
        int32_t error = CmdUtils::ProcessCommand(add);
        if (error != kSuccess) return error;
        const UIDRef copy = add->GetItemList().GetRef(0);
        InterfacePtr<ISpread> copySpread(InstantiateAs<ISpread>(copy));
        if (!copySpread) return kFailure;
        UIDList pages(db);
        for (int32_t p = 0; p < copySpread->GetNumPages(); ++p) pages.Append(copySpread->GetNthPageUID(p));
        // Applying the master shows its items without making them items of the page;
        // OverrideMasterItems, which has to come after, does that.
        InterfacePtr<ICommand> apply(CmdUtils::CreateCommand(kApplyMasterCmdBoss));
        InterfacePtr<IApplyMasterCmdData> applyData(apply, IID_IAPPLYMASTERCMDDATA);
        if (!apply || !applyData) return kFailure;
        applyData->Set(master, IApplyMasterCmdData::kKeepOverrides);
        apply->SetItemList(pages);
        if ((error = CmdUtils::ProcessCommand(apply)) != kSuccess) return error;
        if ((error = OverrideMasterItems(document, copy)) != kSuccess) return error;
        copies->push_back(MasterCopy{copy, m});
    }
    return 0;
}

// The host keeps the stacking order per layer, so bringing the items onto one layer gives a page
// one order in which MoveBehind can place a frame. Copy spreads are in the spread list by now and
// are treated too; the master spreads' own items are not.
int32_t MoveItemsToLayer(const UIDRef& document, UID layer) {
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(document));
    if (!spreads) return 1;
    IDataBase* db = document.GetDataBase();
    for (int32_t s = 0; s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
        if (!spread) return 1;
        UIDList items(db);
        KVTItemManipulator collect(&items);
        KVTLayerMask mask(layer);
        // A failed walk ends the step before its list is used, since a partly filled list could
        // leave the spread's items on different layers.
        if (!spread->WalkItems(&collect, &mask)) return 1;
        if (items.IsEmpty()) continue;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kMoveToLayerCmdBoss));
        InterfacePtr<IUIDData> data(cmd, IID_IUIDDATA);
        if (!cmd || !data) return 1;
        data->Set(UIDRef(db, layer));
        cmd->SetItemList(items);
        if (CmdUtils::ProcessCommand(cmd) != kSuccess) return 1;
    }
    return 0;
}

// Replaces each master's content by its treated copy in three steps whose order matters: the
// master's old items are deleted first, or they would lie together with the new ones; then the
// copy's content is moved; last the copy spread is deleted, which before the move would take the
// content with it. The first failure ends the loop, and the caller's non-zero result rolls the
// whole sequence back.
int32_t MoveCopiesBackToMasters(const UIDRef& document, const std::vector<MasterCopy>& copies) {
    InterfacePtr<IMasterSpreadList> masters(InstantiateAs<IMasterSpreadList>(document));
    if (!masters) return copies.empty() ? 0 : 1;
    IDataBase* db = document.GetDataBase();
    for (const MasterCopy& entry : copies) {
        // The index was stored by PrepareMasterSpreadCopies, so the masters must keep their order
        // in between. The copies are held by reference, so deleting one copy spread does not shift
        // the others.
        const UIDRef master(db, masters->GetNthMasterSpreadUID(entry.masterIndex));
        InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(master));
        if (!spread) return 1;
        // An item across two pages is listed by both: one delete takes
        // each item once.
        UIDList items(db);
        for (int32_t p = 0; p < spread->GetNumPages(); ++p) {
            UIDList onPage(db);
            spread->GetItemsOnPage(p, &onPage, false);
            for (UID item : onPage)
                if (!items.Contains(item)) items.Append(item);
        }
        if (const int32_t error = DeleteItems(items); error != kSuccess) return error;
        InterfacePtr<ICommand> move(CmdUtils::CreateCommand(kMoveSpreadContentCmdBoss));
        InterfacePtr<ISpreadContentCmdData> data(move, IID_ISPREADCONTENTCMDDATA);
        if (!move || !data) return 1;
        data->Set(entry.spread, master);
        move->SetItemList(UIDList(document));
        int32_t error = CmdUtils::ProcessCommand(move);
        if (error != kSuccess) return error;
        if ((error = RunPruvoCommand(kDeleteSpreadCmdBoss, UIDList(entry.spread))) != kSuccess) return error;
    }
    return 0;
}
