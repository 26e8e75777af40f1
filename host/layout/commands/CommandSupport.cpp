/*
 * Holds the steps that layout commands share: broadcasting what changed, testing and ordering page
 * items, applying masters, making spreads and keeping sections on existing pages. The functions
 * keep no state of their own; everything is read from and written to the database passed in. Those
 * that write may stop halfway and report it by false or kInvalidUID without taking back what they
 * did, so a command must then call Fail. NewSpreadWithPages relies on ApplyMasterToPages, and
 * CanGroup on OutermostItems and IsItemLocked.
 */
#include "CommandSupport.h"

#include <algorithm>
#include <set>

#include "CreateObject.h"
#include "DocumentSignals.h"

namespace host::layout {

// The command's class serves as the message and the changed interface as the protocol. The
// document root is told last and in any case, so an empty `objects`, as NewSwatchCmd passes, still
// reaches its observers.
void NotifyChanged(ICommand* cmd, IDataBase* db, const std::vector<UID>& objects, PMIID changed) {
    if (!IsLiveDataBase(db)) return;
    const MessageID change{GetClass(cmd).Get()};
    const ProtocolID protocol{changed.Get()};
    for (UID uid : objects) {
        // A command may have deleted some of the objects, and a deleted one can no longer be
        // broadcast on.
        if (db->IsValidUID(uid)) BroadcastChange(UIDRef(db, uid), change, protocol, cmd);
    }
    BroadcastChange(UIDRef(db, db->GetRootUID()), change, protocol, cmd);
}

void NotifyHierarchy(ICommand* cmd, IDataBase* db, MessageID change) {
    if (IsLiveDataBase(db)) BroadcastChange(UIDRef(db, db->GetRootUID()), change, kDocHierarchyProtocol, cmd);
}

// Reads the item list at the time of the call, so a command that replaced its list in Do reports
// the new items.
void NotifyItemList(ICommand* cmd, PMIID changed) {
    const UIDList& items = cmd->GetItemList();
    NotifyChanged(cmd, cmd->GetTarget(), std::vector<UID>(items.begin(), items.end()), changed);
}

// Climbs from the item to its spread layer and stops at the first lock. An unlocked item in a
// locked group is found at the second step. The layer has the last word, and an object without the
// lock interface counts as unlocked.
bool IsItemLocked(const IDataBase* db, UID item) {
    for (UID u = item; u.IsValid() && !IsSpread(db, u); u = Parent(db, u)) {
        if (IsSpreadLayer(db, u)) {
            InterfacePtr<ISpreadLayer> layer = Query<ISpreadLayer>(db, u);
            return layer && layer->IsLocked();
        }
        InterfacePtr<ILockPosition> lock = Query<ILockPosition>(db, u);
        if (lock && lock->IsLocked()) return true;
    }
    return false;
}

// The same climb as in IsItemLocked, so an item inside a hidden group is hidden too.
bool IsItemHidden(const IDataBase* db, UID item) {
    for (UID u = item; u.IsValid() && !IsSpread(db, u); u = Parent(db, u)) {
        if (IsSpreadLayer(db, u)) {
            InterfacePtr<ISpreadLayer> layer = Query<ISpreadLayer>(db, u);
            return layer && !layer->IsVisible();
        }
        InterfacePtr<IItemVisibility> visibility = Query<IItemVisibility>(db, u);
        if (visibility && visibility->IsHidden()) return true;
    }
    return false;
}

std::vector<UID> OutermostItems(const UIDList& list, bool* ok) {
    IDataBase* db = list.GetDataBase();
    *ok = IsLiveDataBase(db) && !list.IsEmpty();
    std::vector<UID> items;
    if (!*ok) return items;
    // Filled completely before the second loop, because an ancestor may come after its descendant
    // in the list.
    std::set<uint32_t> listed;
    for (UID uid : list) {
        // One wrong entry refuses the whole list, so a caller never works on part of a selection.
        if (!IsPageItem(db, uid)) {
            *ok = false;
            return {};
        }
        listed.insert(uid.Get());
    }
    for (UID uid : list) {
        bool nested = false;
        // Looks at all ancestors, not just the parent: for a list of group G and an item two
        // levels inside it, only G is left.
        for (UID u = Parent(db, uid); u.IsValid() && !nested; u = Parent(db, u)) nested = listed.count(u.Get()) != 0;
        // The search drops repeated entries; the first of them keeps its place in the order.
        if (!nested && std::find(items.begin(), items.end(), uid) == items.end()) items.push_back(uid);
    }
    return items;
}

bool CanGroup(const UIDList& list, std::vector<UID>* members) {
    bool ok = false;
    *members = OutermostItems(list, &ok);
    IDataBase* db = list.GetDataBase();
    // The lengths differ when an entry was nested or repeated: A, B, A leaves two members of three
    // entries and is refused. `members` is filled even when the answer is false.
    if (!ok || members->size() < 2 || members->size() != static_cast<std::size_t>(list.Length())) return false;
    const UID spread = SpreadOf(db, members->front());
    for (UID item : *members) {
        const UID parent = Parent(db, item);
        if (!spread.IsValid() || SpreadOf(db, item) != spread || IsItemLocked(db, item)) return false;
        // Frame content and anchored items stay where they are.
        if (!IsSpreadLayer(db, parent) && db->GetClass(parent) != kGroupItemBoss) return false;
    }
    return true;
}

std::vector<UID> BackToFront(const IDataBase* db, std::vector<UID> items) {
    const std::vector<UID> spreads = Spreads(db);
    const std::vector<UID> masters = MasterSpreads(db);
    // Document spreads come first, then masters: with three document spreads, the second master
    // spread gets 3 + 1 = 4. An item on neither gets -1 and sorts before all others.
    auto spreadRank = [&](UID item) {
        const UID spread = SpreadOf(db, item);
        auto it = std::find(spreads.begin(), spreads.end(), spread);
        if (it != spreads.end()) return static_cast<int64_t>(it - spreads.begin());
        auto m = std::find(masters.begin(), masters.end(), spread);
        return m != masters.end() ? static_cast<int64_t>(spreads.size() + (m - masters.begin())) : int64_t{-1};
    };
    // Each item's place, worked out once.
    std::vector<std::pair<std::pair<int64_t, std::vector<int32_t>>, UID>> keyed;
    keyed.reserve(items.size());
    for (UID item : items) keyed.push_back({{spreadRank(item), StackingKey(db, item)}, item});
    // Compares the spread rank first, then the stacking key number by number, a shorter key before
    // a longer one that begins with it. Equal places keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].second;
    return items;
}

// Pages are changed one after another, so false can come after earlier pages already have the new
// master.
bool ApplyMasterToPages(IDataBase* db, const std::vector<UID>& pages, UID master, int32_t policy) {
    if (master.IsValid() && !IsMasterSpread(db, master)) return false;
    const std::vector<UID> docPages = DocumentPages(db);
    const int32_t masterPages = master.IsValid() ? static_cast<int32_t>(PagesOf(db, master).size()) : 0;
    // The remainder below needs at least one master page.
    if (master.IsValid() && masterPages == 0) return false;
    for (UID page : pages) {
        if (std::find(docPages.begin(), docPages.end(), page) == docPages.end()) return false;
        Held<PageMasterImpl> applied(db, page, IID_IPAGEMASTER);
        if (!applied) return false;
        const std::vector<UID> onSpread = PagesOf(db, SpreadOf(db, page));
        // The page's place on its spread picks the master page: three pages on a two-page master
        // get 0, 1, 0.
        const auto position = static_cast<int32_t>(std::find(onSpread.begin(), onSpread.end(), page) - onSpread.begin());
        // Applying the master a page already has leaves its overrides alone.
        if (applied->GetMasterSpreadUID() != master) {
            if (policy == 0) {
                // A copy, so the loop does not walk the page's own record while the overriding
                // items are deleted. Other policies leave the items and only clear the record.
                const auto overrides = applied->Overrides();
                for (const auto& entry : overrides) DeleteTree(db, entry.second);
            }
            applied->ClearOverrides();
        }
        applied->SetMaster(master, masterPages > 0 ? position % masterPages : 0);
    }
    return true;
}

UID NewSpreadWithPages(IDataBase* db, int32_t count, int32_t index, PMReal width, PMReal height) {
    const std::vector<UID> spreads = Spreads(db);
    // With four spreads, -1 and 9 both become 4, the end of the list.
    const int32_t at = index < 0 || index > static_cast<int32_t>(spreads.size()) ? static_cast<int32_t>(spreads.size())
                                                                                 : index;
    // The master of the page before the new spread, else of the first page.
    UID neighbour;
    if (at > 0) {
        const std::vector<UID> before = PagesOf(db, spreads[static_cast<std::size_t>(at - 1)]);
        if (!before.empty()) neighbour = before.back();
    }
    // Reached for a spread at the front, or when the spread before has no pages. All this happens
    // before CreateSpread, so the new pages cannot be picked.
    if (!neighbour.IsValid()) {
        const std::vector<UID> pages = DocumentPages(db);
        if (!pages.empty()) neighbour = pages.front();
    }
    UID master;
    if (InterfacePtr<IPageMaster> applied = Query<IPageMaster>(db, neighbour)) master = applied->GetMasterSpreadUID();
    const UID spread = CreateSpread(db, false, at);
    if (!spread.IsValid()) return kInvalidUID;
    std::vector<UID> made;
    for (int32_t i = 0; i < count; ++i) {
        const UID page = CreatePage(db, spread, -1, width, height);
        if (!page.IsValid()) return kInvalidUID;
        made.push_back(page);
    }
    // New pages have no overrides to delete, so any policy but 0 will do.
    if (master.IsValid() && !ApplyMasterToPages(db, made, master, 1)) return kInvalidUID;
    return spread;
}

// Works on copies of the sections and writes the list back once at the end.
void RepairSections(IDataBase* db, const std::vector<UID>& oldOrder) {
    Held<SectionListImpl> list(db, db->GetRootUID(), IID_ISECTIONLIST);
    if (!list) return;
    const std::vector<UID> pages = DocumentPages(db);
    std::vector<SectionSettings> repaired;
    for (SectionSettings section : list->Sections()) {
        if (!db->IsValidUID(section.startPage) || !IsPage(db, section.startPage) ||
            std::find(pages.begin(), pages.end(), section.startPage) == pages.end()) {
            // The next page of the old order that is left.
            auto at = std::find(oldOrder.begin(), oldOrder.end(), section.startPage);
            UID next;
            // With old order A, B, C, D and B and C gone, a section at B moves to D. A start page
            // that is not in the old order finds no successor and the section goes.
            for (auto it = at == oldOrder.end() ? oldOrder.end() : at + 1; it != oldOrder.end(); ++it) {
                if (std::find(pages.begin(), pages.end(), *it) != pages.end()) {
                    next = *it;
                    break;
                }
            }
            if (!next.IsValid()) continue;
            section.startPage = next;
        }
        const bool taken = std::any_of(repaired.begin(), repaired.end(),
                                       [&](const SectionSettings& s) { return s.startPage == section.startPage; });
        if (!taken) repaired.push_back(section);
    }
    // When all sections went but pages are left, the old first section is used again, or default
    // settings if there was none.
    if (repaired.empty() && !pages.empty()) repaired.push_back(list->Sections().empty() ? SectionSettings() : list->Sections().front());
    if (!repaired.empty() && !pages.empty()) repaired.front().startPage = pages.front();
    // A section that now starts at the first page besides the first goes.
    std::vector<SectionSettings> unique;
    for (const SectionSettings& s : repaired) {
        if (std::none_of(unique.begin(), unique.end(), [&](const SectionSettings& u) { return u.startPage == s.startPage; })) {
            unique.push_back(s);
        }
    }
    // Moved sections may be out of page order, so the list is sorted by the place of the start
    // page.
    std::stable_sort(unique.begin(), unique.end(), [&](const SectionSettings& a, const SectionSettings& b) {
        return std::find(pages.begin(), pages.end(), a.startPage) < std::find(pages.begin(), pages.end(), b.startPage);
    });
    // The list is written only when something differs, so a repair that changes nothing leaves it
    // untouched.
    const bool same = unique == list->Sections();
    if (!same) list->SetSections(std::move(unique));
}

}  // namespace host::layout
