// The spread and page commands: new spread (of n pages, or one page sized
// like its neighbour), new pages, duplicate spread, delete pages, delete
// spread, moving a spread's content onto another spread; and the master
// commands: new master spread, apply master (by reference or by name),
// override master items. Each is one undo step.
#include <algorithm>
#include <map>
#include <set>

#include "CommandSupport.h"
#include "IApplyMasterCmdData.h"
#include "IBoolData.h"
#include "IIntData.h"
#include "INewMasterSpreadCmdData.h"
#include "INewSpreadCmdData.h"
#include "IOverrideMasterCmdData.h"
#include "IMasterSpreadUtils.h"
#include "ISpreadContentCmdData.h"
#include "IStringData.h"
#include "LayoutModel.h"
#include "PlugInRegistration.h"

namespace host::layout {
namespace {

// The largest page count one command makes.
constexpr int32_t kMaxPages = 9999;

// Both limits are inclusive, and both sides must meet them. Sizes copied from an existing page do
// not pass through here.
bool SizeOK(PMReal width, PMReal height) {
    return width >= kMinPageSize && width <= kMaxPageSize && height >= kMinPageSize && height <= kMaxPageSize;
}

// Both sides come from the same box of the page, so a new page can be given the size of its
// neighbour.
void PageSize(const IDataBase* db, UID page, PMReal* width, PMReal* height) {
    const PMRect box = PathBox(db, page);
    *width = box.Width();
    *height = box.Height();
}

// Item list: the document. INewSpreadCmdData: pages, place, size.
class NewSpreadCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("New Spread"); }

    void Do() override {
        IDataBase* db = GetTarget();
        InterfacePtr<INewSpreadCmdData> data(this, IID_INEWSPREADCMDDATA);
        InterfacePtr<IPageSetupPrefs> setup = Query<IPageSetupPrefs>(db, WorkspaceOf(db));
        if (!IsLiveDataBase(db) || !data || !setup) return Fail();
        const int32_t count = data->GetPageCount();
        PMReal width = data->GetPageWidth(), height = data->GetPageHeight();
        // Two zeros ask for the page size in the document's setup. If only one side is 0, nothing
        // is filled in and the pair goes to SizeOK as it stands.
        if (width == 0 && height == 0) {
            width = setup->GetPageWidth();
            height = setup->GetPageHeight();
        }
        // The check comes after the defaults are filled in, so the setup's size has to meet the
        // same limits as a given one.
        if (count < 1 || count > kMaxPages || !SizeOK(width, height)) return Fail();
        const UID spread = NewSpreadWithPages(db, count, data->GetIndex(), width, height);
        if (!spread.IsValid()) return Fail();
        SetItemList(UIDList(UIDRef(db, spread)));
    }
    void DoNotify() override { NotifyChanged(this, GetTarget(), {}, IID_ISPREADLIST); }
};

// Item list: the document. One page after the last spread, sized like the
// document's last page.
class NewSpreadAfterLastCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("New Spread"); }

    void Do() override {
        IDataBase* db = GetTarget();
        const std::vector<UID> pages = DocumentPages(db);
        // pages.back() below needs at least one page to copy from.
        if (!IsLiveDataBase(db) || pages.empty()) return Fail();
        PMReal width = 0, height = 0;
        PageSize(db, pages.back(), &width, &height);
        const UID spread = NewSpreadWithPages(db, 1, -1, width, height);
        if (!spread.IsValid()) return Fail();
        SetItemList(UIDList(UIDRef(db, spread)));
    }
    void DoNotify() override { NotifyChanged(this, GetTarget(), {}, IID_ISPREADLIST); }
};

// Item list: a spread. IIntData: how many pages (at least 1) to add after
// its last page, each sized like that page and showing its master.
class NewPagesCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Insert Pages"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        const UID spread = GetItemList().At(0);
        InterfacePtr<IIntData> data(this, IID_IINTDATA);
        // Missing data, zero and negative counts all become 1, so -3 adds one page. Too large a
        // count is kept here and refused below.
        const int32_t count = data && data->Get() > 0 ? data->Get() : 1;
        const std::vector<UID> pages = PagesOf(db, spread);
        if (GetItemList().Length() != 1 || !IsSpread(db, spread) || pages.empty() || count > kMaxPages) return Fail();
        PMReal width = 0, height = 0;
        PageSize(db, pages.back(), &width, &height);
        // This stays invalid when the last page has no IPageMaster, and then no master is applied
        // to the new pages.
        UID master;
        if (InterfacePtr<IPageMaster> applied = Query<IPageMaster>(db, pages.back())) {
            master = applied->GetMasterSpreadUID();
        }
        UIDList made(db);
        for (int32_t i = 0; i < count; ++i) {
            // Every page is added at the end, so `made` lists them in page order.
            const UID page = CreatePage(db, spread, -1, width, height);
            if (!page.IsValid()) return Fail();
            made.Append(page);
        }
        // Pages of a master spread are left without a master. For the others the master is applied
        // once, after all the pages exist.
        if (!IsMasterSpread(db, spread) && master.IsValid()) {
            const std::vector<UID> added(made.begin(), made.end());
            if (!ApplyMasterToPages(db, added, master, IApplyMasterCmdData::kKeepOverrides)) return Fail();
        }
        SetItemList(made);
    }
    void DoNotify() override { NotifyChanged(this, GetTarget(), {}, IID_ISPREADLIST); }
};

// Item list: spreads of the document; each copy goes after the last spread.
// Afterwards the item list holds the copies.
class DuplicateSpreadCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Duplicate Spread"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        Held<SpreadListImpl> list(db, db ? db->GetRootUID() : kInvalidUID, IID_ISPREADLIST);
        if (!list || GetItemList().IsEmpty()) return Fail();
        // Spreads are copied together, so that frames threaded across them
        // stay threaded; a spread named again starts another copy.
        std::vector<std::vector<UID>> batches(1);
        for (UID spread : GetItemList()) {
            // All spreads are looked up before the first copy is made, so one that is not in the
            // document's list stops the command early.
            if (list->GetSpreadIndex(spread) < 0) return Fail();
            // Only the newest batch is searched. The list A, B, A gives the batches {A, B} and
            // {A}; A, B, A, B gives {A, B} twice, and frames threaded from A to B are threaded
            // within each pair of copies.
            if (std::find(batches.back().begin(), batches.back().end(), spread) != batches.back().end()) {
                batches.emplace_back();
            }
            batches.back().push_back(spread);
        }
        UIDList copies(db);
        std::string error;
        for (const std::vector<UID>& spreads : batches) {
            // The copies get no parent here. They become spreads of the document only through the
            // insertion into the spread list below.
            const std::vector<UID> made = CopyTrees(db, spreads, db, kInvalidUID, -1, PMMatrix(), &error);
            // A result of a different length means the copying did not succeed; `error` is not
            // passed on.
            if (made.size() != spreads.size()) return Fail();
            for (UID copy : made) {
                list->List().Insert(list.get(), copy, -1);
                copies.Append(copy);
            }
        }
        SetItemList(copies);
    }
    void DoNotify() override { NotifyChanged(this, GetTarget(), {}, IID_ISPREADLIST); }
};

// Removes a spread (or master spread) with everything on it.
void RemoveSpread(IDataBase* db, UID spread) {
    // Masters and document spreads are kept in separate lists. Only a master can be named by pages
    // and by other masters, so only this branch has references to clear.
    if (IsMasterSpread(db, spread)) {
        Held<MasterSpreadListImpl> masters(db, db->GetRootUID(), IID_IMASTERSPREADLIST);
        if (masters) masters->List().Remove(masters.get(), spread);
        // Pages and masters that showed it show nothing in its place.
        for (UID page : DocumentPages(db)) {
            Held<PageMasterImpl> applied(db, page, IID_IPAGEMASTER);
            if (applied && applied->GetMasterSpreadUID() == spread) {
                // The override records belong to the master being removed, so they are cleared
                // before the page is set to no master.
                applied->ClearOverrides();
                applied->SetMaster(kInvalidUID, 0);
            }
        }
        for (UID other : MasterSpreads(db)) {
            Held<MasterSpreadImpl> naming(db, other, IID_IMASTERSPREAD);
            if (naming && naming->GetBasedOnUID() == spread) {
                // Set takes all three values, so the name and prefix are handed back unchanged
                // while the base is cleared.
                naming->Set(naming->GetName(), naming->GetPrefix(), kInvalidUID);
            }
        }
    } else {
        Held<SpreadListImpl> spreads(db, db->GetRootUID(), IID_ISPREADLIST);
        if (spreads) spreads->List().Remove(spreads.get(), spread);
    }
    // The tree is deleted last, when the list, the pages and the other masters no longer name the
    // spread.
    DeleteTree(db, spread);
}

// Item list: pages. IBoolData: also delete the page items that lie on them
// (their owner page is one of them); without it they stay on the spread.
// The pages after a deleted one close up, their items with them.
// A spread left without pages goes with everything on it. A document keeps
// at least one page, a master spread at least one page.
class DeletePageCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Delete Pages"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        if (GetItemList().IsEmpty() || !IsLiveDataBase(db)) return Fail();
        InterfacePtr<IBoolData> data(this, IID_IBOOLDATA);
        const bool withItems = data && data->Get();
        // The page order before the deletion is kept for RepairSections, which runs when the pages
        // are gone.
        const std::vector<UID> before = DocumentPages(db);
        // A set makes a page named twice count once. In a document of three pages, the list p1,
        // p1, p2 dooms two and leaves one, which is allowed.
        std::set<uint32_t> doomed;
        std::map<uint32_t, int32_t> perSpread;
        for (UID page : GetItemList()) {
            if (!IsPage(db, page)) return Fail();
            doomed.insert(page.Get());
        }
        std::size_t docPagesLeft = before.size();
        for (uint32_t page : doomed) {
            const UID spread = SpreadOf(db, UID(page));
            // Master pages do not count towards the document's last page; they are only tallied
            // for their own spread.
            if (!IsMasterSpread(db, spread)) --docPagesLeft;
            ++perSpread[spread.Get()];
        }
        // This and the next check run before anything is deleted, while the command can still
        // refuse without having touched a page.
        if (docPagesLeft == 0) return Fail();
        for (const auto& [spread, count] : perSpread) {
            // Deleting both pages of a two-page master gives 2 >= 2 and is refused. A document
            // spread may lose all its pages and is then removed further down.
            if (IsMasterSpread(db, UID(spread)) && static_cast<std::size_t>(count) >= PagesOf(db, UID(spread)).size()) {
                return Fail();
            }
        }
        if (withItems) {
            for (const auto& [spread, count] : perSpread) {
                // The items go first, while the doomed pages still exist and nothing has been
                // shifted, because OwnerPage has to find the page each item lies on.
                for (UID item : SpreadItems(db, UID(spread))) {
                    if (doomed.count(OwnerPage(db, item).Get())) DeleteTree(db, item);
                }
            }
        }
        // Pages after a deleted page close up; the items on them (and beyond
        // them on the pasteboard) move with them.
        for (const auto& [spread, count] : perSpread) {
            const std::vector<UID> pages = PagesOf(db, UID(spread));
            // Going from the last page to the first keeps the comparison right when several pages
            // go. Take pages 100 wide side by side, the second and third doomed, and an item
            // centred at 350. The third page ends at 300, so the item moves to 250; the second
            // ends at 200, so it moves to 150. In the other order it would reach 250 and then fail
            // the test against 300.
            for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
                if (!doomed.count(it->Get())) continue;
                // The pages are still in place here, so these bounds are the original ones even
                // after items have been shifted.
                const PMRect gone = SpreadBounds(db, *it);
                for (UID item : SpreadItems(db, UID(spread))) {
                    // The centre decides, so an item that straddles the edge moves only if its
                    // middle lies at or beyond the right side of the page.
                    if (SpreadBounds(db, item).GetCenter().X() >= gone.Right()) {
                        ApplyInParent(db, item, PMMatrix(1, 0, 0, 1, -gone.Width(), 0));
                    }
                }
            }
        }
        // The pages are deleted only now, since the steps above needed their bounds and owners.
        for (uint32_t page : doomed) DeleteTree(db, UID(page));
        for (const auto& [spread, count] : perSpread) {
            // Only document spreads can be empty here, as emptying a master was refused above.
            // RemoveSpread also takes what was left on the spread.
            if (PagesOf(db, UID(spread)).empty()) RemoveSpread(db, UID(spread));
        }
        RepairSections(db, before);
    }
    // The notice goes to the database, because the pages in the item list no longer exist.
    void DoNotify() override { NotifyChanged(this, GetItemList().GetDataBase(), {}, IID_ISPREADLIST); }
};

// Item list: spreads or master spreads. Its IBoolData is accepted and has no
// meaning here: a spread always goes with everything on it. A document
// keeps at least one spread.
class DeleteSpreadCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Delete Spread"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        if (GetItemList().IsEmpty() || !IsLiveDataBase(db)) return Fail();
        const std::vector<UID> before = DocumentPages(db);
        // Master spreads are not counted, so a list of masters alone does not come near the limit
        // of one remaining spread.
        std::size_t spreadsLeft = Spreads(db).size();
        for (UID spread : GetItemList()) {
            if (!IsSpread(db, spread)) return Fail();
            if (!IsMasterSpread(db, spread)) --spreadsLeft;
        }
        if (spreadsLeft == 0) return Fail();
        for (UID spread : GetItemList()) {
            // A spread named a second time has already been removed, so it is skipped.
            if (db->IsValidUID(spread)) RemoveSpread(db, spread);
        }
        RepairSections(db, before);
    }
    void DoNotify() override { NotifyChanged(this, GetItemList().GetDataBase(), {}, IID_ISPREADLIST); }
};

// Moves every page item of one spread onto another (ISpreadContentCmdData).
class MoveSpreadContentCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Move Spread Content"); }

    void Do() override {
        InterfacePtr<ISpreadContentCmdData> data(this, IID_ISPREADCONTENTCMDDATA);
        if (!data) return Fail();
        // The database comes from the data and not from the item list; both spreads must belong to
        // it, and they must differ.
        IDataBase* db = data->GetFrom().GetDataBase();
        const UID from = data->GetFrom().GetUID();
        const UID to = data->GetTo().GetUID();
        if (!IsLiveDataBase(db) || data->GetTo().GetDataBase() != db || !IsSpread(db, from) || !IsSpread(db, to) ||
            from == to) {
            return Fail();
        }
        // It is kept for DoNotify, which has no other way to the database, as this command does
        // not use its item list.
        target_ = db;
        const std::vector<UID> fromPages = PagesOf(db, from);
        const std::vector<UID> toPages = PagesOf(db, to);
        for (UID item : SpreadItems(db, from)) {
            const UID page = OwnerPage(db, item);
            // Pages are matched by their place in the spread. An owner that is not among them
            // gives an index equal to the page count.
            const auto index = std::find(fromPages.begin(), fromPages.end(), page) - fromPages.begin();
            PMPoint by;
            // An item on the second page at x = 600, moved to a spread whose second page is at x =
            // 500, is shifted by -100 and keeps its place on the page. Without an owner page, or
            // without a matching page on the other spread, `by` stays zero and the item keeps its
            // spread position.
            if (IsPage(db, page) && static_cast<std::size_t>(index) < toPages.size()) {
                by = InnerToSpread(db, toPages[static_cast<std::size_t>(index)]).GetTranslation() -
                     InnerToSpread(db, page).GetTranslation();
            }
            for (UID p : fromPages) {
                // The item may be recorded as an override copy on a page of the old spread. That
                // record is dropped, because the item no longer belongs to that page.
                if (Held<PageMasterImpl> applied(db, p, IID_IPAGEMASTER); applied) applied->ForgetCopy(item);
            }
            // The layer is found through the item's present parent, so this has to happen before
            // the item is taken out.
            const UID layer = SpreadLayerFor(db, to, DocLayerOf(db, Parent(db, item)));
            if (!layer.IsValid()) return Fail();
            RemoveFromParent(db, item);
            InsertChild(db, layer, item, -1);
            // The shift is applied after the insertion, so that it works within the new parent.
            ApplyInParent(db, item, PMMatrix(1, 0, 0, 1, by.X(), by.Y()));
        }
    }
    void DoNotify() override { NotifyChanged(this, target_, {}, IID_IHIERARCHY); }

private:
    IDataBase* target_ = nullptr;
};

// ---- masters ---------------------------------------------------------------------------

// Item list: the document. INewMasterSpreadCmdData: name, prefix, pages,
// place, base.
class NewMasterSpreadCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("New Master"); }

    void Do() override {
        IDataBase* db = GetTarget();
        InterfacePtr<INewMasterSpreadCmdData> data(this, IID_INEWMASTERSPREADCMDDATA);
        InterfacePtr<IPageSetupPrefs> setup = Query<IPageSetupPrefs>(db, WorkspaceOf(db));
        if (!IsLiveDataBase(db) || !data || !setup) return Fail();
        PMString name = data->GetName(), prefix = data->GetPrefix();
        name.SetTranslatable(false);
        prefix.SetTranslatable(false);
        const int32_t count = data->GetPageCount();
        // The name is required, but an empty prefix is accepted.
        if (name.IsEmpty() || count < 1 || count > kMaxPages) return Fail();
        // The base is optional; when given, it must be a master spread of this document.
        if (data->GetBasedOn().IsValid() && !IsMasterSpread(db, data->GetBasedOn())) return Fail();
        // The spread is made first and named next, because the test for duplicates compares full
        // names as the objects report them.
        const UID master = CreateSpread(db, true, data->GetIndex());
        Held<MasterSpreadImpl> naming(db, master, IID_IMASTERSPREAD);
        if (!naming) return Fail();
        naming->Set(name, prefix, data->GetBasedOn());
        for (UID other : MasterSpreads(db)) {
            InterfacePtr<IMasterSpread> o = Query<IMasterSpread>(db, other);
            // The full name is what must be unique, and the new master is left out of the
            // comparison with itself.
            if (other != master && o && o->GetFullName() == naming->GetFullName()) return Fail();
        }
        for (int32_t i = 0; i < count; ++i) {
            if (!CreatePage(db, master, -1, setup->GetPageWidth(), setup->GetPageHeight()).IsValid()) return Fail();
        }
        SetItemList(UIDList(UIDRef(db, master)));
    }
    void DoNotify() override { NotifyChanged(this, GetTarget(), {}, IID_IMASTERSPREADLIST); }
};

// Item list: document pages. IApplyMasterCmdData: the master, the policy.
class ApplyMasterCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Apply Master"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IApplyMasterCmdData> data(this, IID_IAPPLYMASTERCMDDATA);
        if (!data || GetItemList().IsEmpty() || !IsLiveDataBase(db)) return Fail();
        const UIDRef master = data->GetMaster();
        // A nil reference is let through and hands an invalid UID on as the master, which stands
        // for none. Any other must come from the pages' own document.
        if (!master.IsNil() && master.GetDataBase() != db) return Fail();
        const std::vector<UID> pages(GetItemList().begin(), GetItemList().end());
        if (!ApplyMasterToPages(db, pages, master.GetUID(), data->GetPolicy())) return Fail();
    }
    void DoNotify() override { NotifyItemList(this, IID_IPAGEMASTER); }
};

// The same, the master named by IStringData (empty: none) and the policy in
// IIntData.
class ApplyMasterByNameCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Apply Master"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IStringData> name(this, IID_ISTRINGDATA);
        InterfacePtr<IIntData> policy(this, IID_IINTDATA);
        InterfacePtr<IMasterSpreadList> masters = Query<IMasterSpreadList>(db, db ? db->GetRootUID() : kInvalidUID);
        if (!name || !masters || GetItemList().IsEmpty()) return Fail();
        // It stays invalid for an empty name, which removes the master. A name that is not found
        // fails instead, so a misspelt name does not strip the pages.
        UID master;
        if (!name->GetString().IsEmpty()) {
            master = masters->FindMasterSpread(name->GetString());
            if (!master.IsValid()) return Fail();
        }
        const std::vector<UID> pages(GetItemList().begin(), GetItemList().end());
        // Without IIntData the policy is 0.
        if (!ApplyMasterToPages(db, pages, master, policy ? policy->Get() : 0)) return Fail();
    }
    void DoNotify() override { NotifyItemList(this, IID_IPAGEMASTER); }
};

// The master page of `master` that a page showing master page `index` uses.
UID MasterPageFor(const IDataBase* db, UID master, int32_t index) {
    const std::vector<UID> pages = PagesOf(db, master);
    if (pages.empty()) return kInvalidUID;
    // The index wraps around when the master has fewer pages: index 3 on a two-page master gives 3
    // % 2 = 1. A negative index counts as 0.
    return pages[static_cast<std::size_t>(std::max(0, index)) % pages.size()];
}

// Item list: document pages. IOverrideMasterCmdData: which masters and
// which items (IMasterSpreadUtils::CreateOverrideCommand).
class OverrideMasterItemsCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Override Master Items"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IOverrideMasterCmdData> data(this, IID_IOVERRIDEMASTERCMDDATA);
        if (!data || !IsLiveDataBase(db)) return Fail();
        const int32_t options = data->GetOptions();
        const std::vector<UID> docPages = DocumentPages(db);
        std::string error;
        for (UID page : GetItemList()) {
            // Only document pages are accepted, so master pages are refused here.
            if (std::find(docPages.begin(), docPages.end(), page) == docPages.end()) return Fail();
            Held<PageMasterImpl> applied(db, page, IID_IPAGEMASTER);
            if (!applied) return Fail();
            std::vector<UID> chain;
            // The chain runs from the applied master through the masters it is based on. It ends
            // at one without a base, at one already seen (A on B on A gives A, B) or after 64
            // entries, so a loop cannot run forever.
            for (UID m = applied->GetMasterSpreadUID(); m.IsValid() && chain.size() < 64; m = BaseOf(db, m)) {
                if (std::find(chain.begin(), chain.end(), m) != chain.end()) break;
                chain.push_back(m);
                // With this set, items of the base masters are left alone.
                if (data->GetOnlyDirect()) break;
            }
            const UID spread = SpreadOf(db, page);
            for (UID master : chain) {
                const UID masterPage = MasterPageFor(db, master, applied->GetMasterPageIndex());
                // The difference between the two page origins carries an item to the same place on
                // the page: from a master page at x = 0 to a page at x = 500, it is shifted by
                // 500.
                const PMPoint by = InnerToSpread(db, page).GetTranslation() - InnerToSpread(db, masterPage).GetTranslation();
                std::vector<UID> items;
                std::vector<UID> layers;
                for (UID item : SpreadItems(db, master)) {
                    // Items of the master's other pages are left out. So are those already
                    // overridden on this page, which keeps a repeated run from making a second
                    // copy.
                    if (OwnerPage(db, item) != masterPage || applied->IsOverridden(item)) continue;
                    if ((options & IMasterSpreadUtils::kHonourAllowOverride)) {
                        InterfacePtr<IMasterItemSetting> setting = Query<IMasterItemSetting>(db, item);
                        // An item without the setting counts as one that allows overriding.
                        if (setting && !setting->GetAllowOverride()) continue;
                    }
                    if ((options & IMasterSpreadUtils::kSkipHidden) && IsItemHidden(db, item)) continue;
                    if ((options & IMasterSpreadUtils::kSkipLocked) && IsItemLocked(db, item)) continue;
                    items.push_back(item);
                    // The two vectors grow together, so layers[i] is the place for items[i]: the
                    // page's own spread, on the same document layer as the master item.
                    layers.push_back(SpreadLayerFor(db, spread, DocLayerOf(db, Parent(db, item))));
                }
                if (items.empty()) continue;
                // Copied together, so that master frames threaded among them
                // stay threaded on the page.
                const std::vector<UID> copies =
                    CopyTrees(db, items, db, layers, -1,
                              std::vector<PMMatrix>(items.size(), PMMatrix(1, 0, 0, 1, by.X(), by.Y())), &error);
                // This has to hold before the loop below pairs the two vectors by index.
                if (copies.size() != items.size()) return Fail();
                // The record ties the master item to its copy, and IsOverridden finds it on a
                // later run.
                for (std::size_t i = 0; i < items.size(); ++i) applied->AddOverride(items[i], copies[i]);
            }
        }
    }
    void DoNotify() override { NotifyItemList(this, IID_IPAGEMASTER); }

private:
    // An invalid result ends the walk in Do, both for a master without a base and for a UID that
    // has no IMasterSpread.
    static UID BaseOf(const IDataBase* db, UID master) {
        InterfacePtr<IMasterSpread> naming = Query<IMasterSpread>(db, master);
        return naming ? naming->GetBasedOnUID() : kInvalidUID;
    }
};

REGISTER_IMPLEMENTATION(NewSpreadCmd, kNewSpreadCmdImpl.Get());
REGISTER_IMPLEMENTATION(NewSpreadAfterLastCmd, kNewSpreadAfterLastCmdImpl.Get());
REGISTER_IMPLEMENTATION(NewPagesCmd, kNewPagesCmdImpl.Get());
REGISTER_IMPLEMENTATION(DuplicateSpreadCmd, kDuplicateSpreadCmdImpl.Get());
REGISTER_IMPLEMENTATION(DeletePageCmd, kDeletePageCmdImpl.Get());
REGISTER_IMPLEMENTATION(DeleteSpreadCmd, kDeleteSpreadCmdImpl.Get());
REGISTER_IMPLEMENTATION(MoveSpreadContentCmd, kMoveSpreadContentCmdImpl.Get());
REGISTER_IMPLEMENTATION(NewMasterSpreadCmd, kNewMasterSpreadCmdImpl.Get());
REGISTER_IMPLEMENTATION(ApplyMasterCmd, kApplyMasterCmdImpl.Get());
REGISTER_IMPLEMENTATION(ApplyMasterByNameCmd, kApplyMasterByNameCmdImpl.Get());
REGISTER_IMPLEMENTATION(OverrideMasterItemsCmd, kOverrideMasterItemsCmdImpl.Get());

}  // namespace
}  // namespace host::layout
