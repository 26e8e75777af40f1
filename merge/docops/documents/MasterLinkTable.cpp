/*
 * Flags the master spreads of a document that carry links, in two passes over one list of entries.
 * The first pass makes an entry per master and judges it by the items on its own pages. The second
 * lets an entry take over the flag of the masters related to it, so it needs the list of the first
 * pass complete. Later queries find an entry by the master's UID.
 */
#include "docops/documents/MasterLinkTable.h"

#include <vector>

#include "IDocument.h"
#include "PMString.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IMasterSpreadUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/marks/ControlBoxes.h"
#include "engine/walk/LinkCheckCallbacks.h"

namespace {

// A page item that carries a link: a link of the active mode in it or its
// text, or a control box's link mark.
bool MasterItemHasLinks(const UIDRef& item) {
    uint8_t found = 0;
    DocumentHasLinks(item, &found);
    if (found != 0) return true;
    int32_t role = 0;
    return GetControlBoxKind(item, &role) == 1;
}

bool MasterSpreadHasLinks(const UIDRef& master) {
    // The visitor answers false at the first item with a link, and the negation turns that
    // broken-off visit into true.
    return !VisitItemsOnSpreadPages(master, [](const UIDRef& item) { return !MasterItemHasLinks(item); });
}

const MasterLinkEntry* FindMasterLinkEntry(const MasterLinkTable& table, UID master) {
    for (const MasterLinkEntry& entry : table.entries)
        if (entry.master == master) return &entry;
    return nullptr;
}

}  // namespace

int16_t BuildMasterLinkTable(IDocument* document, MasterLinkTable* table) {
    if (!table) return 0;
    std::vector<MasterLinkEntry>& entries = table->entries;
    // Emptied before the master list is fetched, so a document without one leaves an empty table
    // and not the entries of an earlier build.
    entries.clear();
    InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
    if (!masters) return 0;
    IDataBase* db = ::GetDataBase(document);
    for (int32_t m = 0; m < masters->GetMasterSpreadCount(); ++m) {
        const UIDRef master(db, masters->GetNthMasterSpreadUID(m));
        MasterLinkEntry entry;
        entry.master = master.GetUID();
        InterfacePtr<IMasterSpread> naming(InstantiateAs<IMasterSpread>(master));
        if (naming) entry.name = naming->GetFullName();
        entry.hasLinks = MasterSpreadHasLinks(master) ? 1 : 0;
        entries.push_back(entry);
    }
    // In table order: a flag set here is seen by the entries after it.
    InterfacePtr<IMasterSpreadUtils> utils(GetExecutionContextSession(), IID_IMASTERSPREADUTILS);
    // Without the utilities each entry keeps the flag of its own items.
    if (!utils) return 0;
    // If A has links, B is related to A and C only to B, the order A, B, C flags all three; in the
    // order C, B, A, C reads B's flag while it is still 0.
    for (MasterLinkEntry& entry : entries) {
        UIDList related(db);
        utils->GetRelatedMasters(db, entry.master, &related);
        for (int32_t i = 0; i < related.Length(); ++i) {
            const MasterLinkEntry* other = FindMasterLinkEntry(*table, related[i]);
            if (other && other->hasLinks) entry.hasLinks = 1;
        }
    }
    return 0;
}

int16_t GetMasterLinkFlag(const MasterLinkTable& table, const UID* master) {
    if (!master) return 0;
    const MasterLinkEntry* entry = FindMasterLinkEntry(table, *master);
    return entry ? entry->hasLinks : 0;
}
