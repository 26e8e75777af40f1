/*
 * Finds, counts and changes the items of document and master pages. Lookups run from a page's kind
 * and index to its UID, then through its hierarchy node to the spread that holds it. Collecting
 * and counting share one walk over the page's items, but only collecting unlocks and sorts them.
 * Changes go through host commands, whose error codes are passed back to the caller.
 */
#include "items/PruvoPageItems.h"

#include "Arranger.h"
#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "HostConstants.h"
#include "IApplyMasterCmdData.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocumentLayer.h"
#include "IHierarchy.h"
#include "IItemLockUtils.h"
#include "IMasterSpreadList.h"
#include "IMasterSpreadUtils.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "InterfacePtr.h"
#include "PPMLPageItems.h"

namespace {

constexpr ClassID kPruvoPlacedItemBoss{26123};

// Gives class 0 for a reference without a database, which callers then treat as an unknown kind of
// item.
ClassID PruvoClassOf(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    return db ? db->GetClass(item.GetUID()) : ClassID{0};
}

// Range check for the master lookups: with three master spreads, indexes 0 to 2 are valid and
// anything else gives kInvalidUID.
UID NthMasterSpread(const UIDRef& document, int32_t masterIndex) {
    InterfacePtr<IMasterSpreadList> masters(InstantiateAs<IMasterSpreadList>(document));
    if (!masters || masterIndex < 0 || masterIndex >= masters->GetMasterSpreadCount()) return kInvalidUID;
    return masters->GetNthMasterSpreadUID(masterIndex);
}

// The page's top-level items as collected (no layer filter when `layer` is
// invalid), unsorted.
bool PruvoPageItemsOf(const UIDRef& document, int32_t pageKind, int32_t pageIndex, int32_t masterIndex, UID layer,
                      UIDList* out) {
    UIDRef spreadRef;
    int32_t inSpread = -1;
    // A page that can't be found ends the walk before `out` is touched.
    if (!FindPageSpread(document, pageKind, pageIndex, masterIndex, &spreadRef, &inSpread)) return false;
    InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(spreadRef));
    if (!spread) return false;
    IDataBase* db = document.GetDataBase();
    UIDList items(db);
    spread->GetItemsOnPage(inSpread, &items, false);
    // The order of this walk doesn't matter: CollectPageItems sorts afterwards and the counters
    // need only the length.
    for (int32_t i = items.Length() - 1; i >= 0; --i) {
        const UIDRef item = items.GetRef(i);
        // An item knows its spread layer, and that layer knows its document layer. With a filter
        // set, an item whose layer can't be resolved is skipped, not kept.
        if (layer != kInvalidUID) {
            InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
            InterfacePtr<ISpreadLayer> spreadLayer(
                node ? InstantiateAs<ISpreadLayer>(UIDRef(db, node->GetSpreadLayerUID())) : nullptr);
            if (!spreadLayer || spreadLayer->GetDocLayerUID() != layer) continue;
        }
        // Groups are replaced by their contents and never listed themselves; other classes than
        // splines and placed Pruvo items are dropped.
        const ClassID cls = PruvoClassOf(item);
        if (cls == kGroupItemBoss)
            CollectGroupItems(item, out);
        else if (cls == kSplineItemBoss || cls == kPruvoPlacedItemBoss)
            out->Append(item);
    }
    return true;
}

}  // namespace

int32_t GetDocumentPageCount(const UIDRef& document) {
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(document));
    return pages ? pages->GetPageCount() : 0;
}

int32_t GetMasterSpreadCount(const UIDRef& document) {
    InterfacePtr<IMasterSpreadList> masters(InstantiateAs<IMasterSpreadList>(document));
    return masters ? masters->GetMasterSpreadCount() : 0;
}

int32_t GetMasterSpreadPageCount(const UIDRef& document, int32_t masterIndex) {
    const UID master = NthMasterSpread(document, masterIndex);
    if (master == kInvalidUID) return 0;
    InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(UIDRef(document.GetDataBase(), master)));
    return spread ? spread->GetNumPages() : 0;
}

// Any kind other than kPruvoMasterPages is looked up as a document page, and masterIndex is then
// ignored. Out-of-range indexes give kInvalidUID.
UID GetPageUID(const UIDRef& document, int32_t pageKind, int32_t pageIndex, int32_t masterIndex) {
    IDataBase* db = document.GetDataBase();
    if (pageKind == kPruvoMasterPages) {
        InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(UIDRef(db, NthMasterSpread(document, masterIndex))));
        if (!spread || pageIndex < 0 || pageIndex >= spread->GetNumPages()) return kInvalidUID;
        return spread->GetNthPageUID(pageIndex);
    }
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(document));
    if (!pages || pageIndex < 0 || pageIndex >= pages->GetPageCount()) return kInvalidUID;
    return pages->GetNthPageUID(pageIndex);
}

// Both outputs are optional and are written only after every lookup has succeeded, so a false
// result leaves them as they were.
bool FindPageSpread(const UIDRef& document, int32_t pageKind, int32_t pageIndex, int32_t masterIndex,
                    UIDRef* spread, int32_t* indexInSpread) {
    IDataBase* db = document.GetDataBase();
    const UID page = GetPageUID(document, pageKind, pageIndex, masterIndex);
    if (page == kInvalidUID) return false;
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(UIDRef(db, page)));
    if (!node) return false;
    const UIDRef spreadRef(db, node->GetSpreadUID());
    InterfacePtr<ISpread> data(InstantiateAs<ISpread>(spreadRef));
    if (!data) return false;
    if (spread) *spread = spreadRef;
    if (indexInSpread) *indexInSpread = data->GetPageIndex(page);
    return true;
}

bool CollectPageItems(const UIDRef& document, int32_t pageIndex, UIDList* list, int32_t* count, int32_t pageKind,
                      int32_t masterIndex, UID layer) {
    // Zeroed before anything can fail, so a false result comes with a count of 0.
    if (count) *count = 0;
    if (!list) return false;
    *list = UIDList(document.GetDataBase());
    if (!PruvoPageItemsOf(document, pageKind, pageIndex, masterIndex, layer, list)) return false;
    // A locked item would refuse every later command of the pass.
    InterfacePtr<IItemLockUtils> locks(GetExecutionContextSession(), IID_IITEMLOCKUTILS);
    UIDList locked(document.GetDataBase());
    // Locked items are gathered first and unlocked in one call. Without the lock interface this
    // step is skipped and the items are still returned.
    for (int32_t i = 0; locks && i < list->Length(); ++i)
        if (locks->IsLocked(list->GetRef(i))) locked.Append(list->At(i));
    if (locks && !locked.IsEmpty()) locks->SetLocked(locked, false);
    Arranger::SortItemsBackToFront(list);
    if (count) *count += list->Length();
    return true;
}

// Counts over all layers, with group members counted singly: a page with one frame and a group of
// three frames adds 4. Nothing is unlocked, so counting leaves the document unchanged.
int32_t CountDocumentPageItems(const UIDRef& document) {
    int32_t total = 0;
    for (int32_t p = 0; p < GetDocumentPageCount(document); ++p) {
        UIDList items(document.GetDataBase());
        PruvoPageItemsOf(document, kPruvoDocumentPages, p, 0, kInvalidUID, &items);
        total += items.Length();
    }
    return total;
}

// Visits each page of each master spread: two masters with two pages each give the pairs (0,0),
// (0,1), (1,0) and (1,1) for m and p.
int32_t CountMasterPageItems(const UIDRef& document) {
    int32_t total = 0;
    for (int32_t m = 0; m < GetMasterSpreadCount(document); ++m) {
        for (int32_t p = 0; p < GetMasterSpreadPageCount(document, m); ++p) {
            UIDList items(document.GetDataBase());
            PruvoPageItemsOf(document, kPruvoMasterPages, p, m, kInvalidUID, &items);
            total += items.Length();
        }
    }
    return total;
}

// Returns 1 to have the walk go on into the item's members. Pages and class 13057 return 0 and
// aren't listed.
int32_t KVTItemManipulator::ManipulateItem(const UIDRef& item) {
    const ClassID cls = PruvoClassOf(item);
    if (cls == kPageBoss || cls == ClassID{13057}) return 0;
    if (list_) list_->Append(item);
    return 1;
}

// The answer runs against the name: 1 skips the layer and 0 has it visited. Pages layers, hidden
// or non-printing layers and the target itself are skipped.
int32_t KVTLayerMask::IncludeLayer(ISpreadLayer* layer) {
    if (!layer || layer->IsPagesLayer()) return 1;
    InterfacePtr<IDocumentLayer> docLayer(layer->QueryDocLayer());
    if (!layer->IsVisible() || !docLayer || !docLayer->IsPrintable()) return 1;
    return layer->GetDocLayerUID() == target_ ? 1 : 0;
}

bool IntersectsAny(const UIDRef& item, const UIDList& list) {
    const PPMLRect box = GetItemBoundsOnPasteboard(item);
    for (int32_t i = 0; i < list.Length(); ++i) {
        const PPMLRect other = GetItemBoundsOnPasteboard(list.GetRef(i));
        // The comparisons are strict, so touching edges don't count: spans 0 to 10 and 10 to 20
        // fail because 10 < 10 is false.
        if (box.left < other.right && other.left < box.right && box.top < other.bottom && other.top < box.bottom)
            return true;
    }
    return false;
}

int32_t MoveBehind(const UIDRef& item, const UIDRef& anchor) {
    if (!item.GetDataBase() || !anchor.GetDataBase()) return 0;
    // Each command moves the item one step, so the position is tested again before the next. An
    // item already behind the anchor needs no command, and steps made before a failure remain.
    while (!Arranger::IsBehind(item, anchor)) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSendBackwardCmdBoss));
        if (!cmd) return kFailure;
        cmd->SetItemList(UIDList(item));
        const int32_t error = CmdUtils::ProcessCommand(cmd);
        if (error != kSuccess) return error;
    }
    return 0;
}

int32_t DeleteItems(const UIDList& list) {
    // An empty list counts as success, and no command is created for it.
    if (list.IsEmpty()) return 0;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!cmd) return kFailure;
    cmd->SetItemList(list);
    return CmdUtils::ProcessCommand(cmd);
}

int32_t OverrideMasterItems(const UIDRef& document, const UIDRef& spreadRef) {
    InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(spreadRef));
    InterfacePtr<IMasterSpreadUtils> masters(GetExecutionContextSession(), IID_IMASTERSPREADUTILS);
    if (!spread || !masters) return kFailure;
    UIDList pages(document.GetDataBase());
    for (int32_t i = 0; i < spread->GetNumPages(); ++i) pages.Append(spread->GetNthPageUID(i));
    InterfacePtr<ICommand> overrideCmd(masters->CreateOverrideCommand(pages, false, 14));
    if (!overrideCmd) return kFailure;
    // Overriding must come first: once the pages are detached, they have no master items left to
    // override. A failure here returns with the pages still attached.
    int32_t error = CmdUtils::ProcessCommand(overrideCmd);
    if (error != kSuccess) return error;
    InterfacePtr<ICommand> apply(CmdUtils::CreateCommand(kApplyMasterCmdBoss));
    InterfacePtr<IApplyMasterCmdData> data(apply, IID_IAPPLYMASTERCMDDATA);
    if (!apply || !data) return kFailure;
    // A null master detaches the pages, while kKeepOverrides retains the items just overridden.
    // Both must be set before the command is processed.
    data->Set(UIDRef::gNull, IApplyMasterCmdData::kKeepOverrides);
    apply->SetItemList(pages);
    return CmdUtils::ProcessCommand(apply);
}
