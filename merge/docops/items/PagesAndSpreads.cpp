/*
 * Translates between page indexes, pages, spreads and master spreads, reports where an item or
 * page stands, and walks the items on spread pages. Item questions run through GetItemPageInfo,
 * which climbs from an anchored item to the outermost item holding it, finds the owner page and
 * hands over to GetPageInfo. That one fills just the outputs whose pointers are given. Both set
 * the outputs to their unknown values first, so an early return leaves them defined.
 */
#include "docops/items/PagesAndSpreads.h"

#include "IAnchorUtils.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IMasterSpreadList.h"
#include "IMasterSpreadUtils.h"
#include "IOwnerPageUtils.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "engine/walk/LinkCheckCallbacks.h"
#include "engine/bus/out/DriverManagerCalls.h"
#include "strings/PMStringConversions.h"

// Stops at the first master spread that holds the page. Either output may be null, and both keep
// the caller's values when the page is not found.
int16_t FindPageInMasterSpreads(IDocument* document, UID page, int32_t* masterIndex, int32_t* pageIndex) {
    InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
    if (!masters) return 0;
    IDataBase* db = ::GetDataBase(document);
    for (int32_t m = 0; m < masters->GetMasterSpreadCount(); ++m) {
        InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(UIDRef(db, masters->GetNthMasterSpreadUID(m))));
        if (!spread) continue;
        for (int32_t p = 0; p < spread->GetNumPages(); ++p) {
            if (spread->GetNthPageUID(p) != page) continue;
            if (masterIndex) *masterIndex = m;
            // The index counts within the master spread: the second page of the second master
            // gives 1 and 1.
            if (pageIndex) *pageIndex = p;
            return 1;
        }
    }
    return 0;
}

int16_t GetSpreadAndPageIndex(IDocument* document, int32_t pageIndex, int32_t* spreadIndex, int32_t* pageInSpread) {
    // Only the spread index is reset; `pageInSpread` keeps the caller's value when the page is not
    // found.
    if (spreadIndex) *spreadIndex = -1;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!pages || !spreads) return 0;
    const UID page = pages->GetNthPageUID(pageIndex);
    if (!page.IsValid()) return 0;
    for (int32_t s = 0; s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
        // A negative index means the page is not on this spread. With spreads of 1, 2 and 2 pages,
        // page index 3 is found on spread 2 at position 0.
        const int32_t at = spread ? spread->GetPageIndex(page) : -1;
        if (at < 0) continue;
        if (spreadIndex) *spreadIndex = s;
        if (pageInSpread) *pageInSpread = at;
        return 1;
    }
    return 0;
}

int16_t GetSpreadIndexOfPage(IDocument* document, int32_t pageIndex, int32_t* spreadIndex) {
    int32_t unused = 0;
    return GetSpreadAndPageIndex(document, pageIndex, spreadIndex, &unused);
}

int16_t GetPageByIndex(IDocument* document, int32_t pageIndex, int32_t* spreadIndex, int32_t* pageInSpread) {
    return GetSpreadAndPageIndex(document, pageIndex, spreadIndex, pageInSpread);
}

// Moves `*item` itself to the outermost anchoring item, so a caller that still needs the original
// must pass a copy.
UID GetItemPageRef(UID* page, UIDRef* item) {
    UID result;
    if (item) {
        InterfacePtr<IAnchorUtils> anchors(GetExecutionContextSession(), IID_IANCHORUTILS);
        // Nested anchors end where the utility answers no anchoring item.
        for (int guard = 0; anchors && guard < 64; ++guard) {
            // Each step goes one anchor outwards: a frame anchored in a frame that is itself
            // anchored takes two. The limit of 64 steps ends the climb even if the answers run in
            // a circle.
            const UIDRef outer = anchors->GetAnchoringItem(*item);
            if (!outer.GetUID().IsValid()) break;
            *item = outer;
        }
        InterfacePtr<IOwnerPageUtils> owners(GetExecutionContextSession(), IID_IOWNERPAGEUTILS);
        if (owners) result = owners->GetOwnerPageUID(*item);
    }
    if (page) *page = result;
    return result;
}

namespace {

// Unknown is -1 for the numbers, which keeps `isMaster` apart from a real 0 or 1. The names are
// Pascal strings, so a zero length byte makes them empty.
void ClearPageInfo(int32_t* pageIndex, int32_t* spreadIndex, unsigned char* pageName, unsigned char* documentName,
                   int16_t* isMaster) {
    if (pageIndex) *pageIndex = -1;
    if (spreadIndex) *spreadIndex = -1;
    if (pageName) pageName[0] = 0;
    if (documentName) documentName[0] = 0;
    if (isMaster) *isMaster = -1;
}

}  // namespace

void GetItemPageInfo(UIDRef* item, int32_t* pageIndex, int32_t* spreadIndex, unsigned char* pageName,
                     unsigned char* documentName, int16_t includePrefix, int16_t absolute, int16_t useStyle,
                     int16_t* isMaster) {
    // Needed although GetPageInfo clears as well, because the returns below come before that call.
    ClearPageInfo(pageIndex, spreadIndex, pageName, documentName, isMaster);
    if (!item || !item->ExistsInDB()) return;
    UID page;
    GetItemPageRef(&page, item);
    if (!page.IsValid()) return;
    // The database is read from `item` after the climb, so it belongs to the anchoring item that
    // the page was found for.
    GetPageInfo(UIDRef(item->GetDataBase(), page), pageIndex, spreadIndex, pageName, documentName, includePrefix,
                absolute, useStyle, isMaster);
}

void GetPageInfo(const UIDRef& page, int32_t* pageIndex, int32_t* spreadIndex, unsigned char* pageName,
                 unsigned char* documentName, int16_t includePrefix, int16_t absolute, int16_t useStyle,
                 int16_t* isMaster) {
    ClearPageInfo(pageIndex, spreadIndex, pageName, documentName, isMaster);
    IDataBase* db = page.GetDataBase();
    if (!page.ExistsInDB()) return;
    // The document object is the root of the page's database, so a page reference is all a caller
    // has to bring.
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())));
    if (!document) return;
    if (documentName) CopyPMStringToPStr(document->GetDocumentName(), documentName, kPStrMaxLength);
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (pages && pageIndex) *pageIndex = pages->GetPageIndex(page.GetUID());
    // The caller's buffer must have room for a Pascal string of kPStrMaxLength; the three switches
    // go to the host unchanged.
    if (pages && pageName)
        CopyPMStringToPStr(pages->GetPageString(page.GetUID(), includePrefix, absolute, useStyle), pageName,
                           kPStrMaxLength);
    InterfacePtr<IOwnerPageUtils> owners(GetExecutionContextSession(), IID_IOWNERPAGEUTILS);
    if (owners && isMaster) *isMaster = owners->IsMasterPage(page) ? 1 : 0;
    // The spread is reached from the page's own place in the hierarchy, not by searching the
    // spreads; without that interface or the spread list the index stays -1.
    if (spreadIndex) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(page));
        InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
        if (node && spreads) *spreadIndex = spreads->GetSpreadIndex(node->GetSpreadUID());
    }
}

void GetTextLinkInfo(const UIDRef& page, int32_t* pageIndex, int32_t* spreadIndex, unsigned char* pageName,
                     unsigned char* documentName, int16_t includePrefix, int16_t absolute, int16_t useStyle,
                     int16_t* isMaster) {
    GetPageInfo(page, pageIndex, spreadIndex, pageName, documentName, includePrefix, absolute, useStyle, isMaster);
}

void GetItemLinkInfo(const UIDRef& item, int32_t* pageIndex, int32_t* spreadIndex, unsigned char* pageName,
                     unsigned char* documentName, int16_t includePrefix, int16_t absolute, int16_t useStyle,
                     int16_t* isMaster) {
    // A working copy takes the climb to the anchoring item, so the caller's reference stays as it
    // was.
    UIDRef outermost = item;
    GetItemPageInfo(&outermost, pageIndex, spreadIndex, pageName, documentName, includePrefix, absolute, useStyle,
                    isMaster);
}

int32_t CountLinkedItems(IDocument* document) {
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    int32_t count = 0;
    for (int32_t s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
        for (int32_t p = 0; spread && p < spread->GetNumPages(); ++p) {
            UIDList items(::GetDataBase(document));
            spread->GetItemsOnPage(p, &items, false);
            for (int32_t i = 0; i < items.Length(); ++i) {
                const UIDRef item = items.GetRef(i);
                uint8_t found = 0;
                // The link search runs only for frames that pass the first test. Its return value
                // is always 0, so `found` decides, and a frame counts once however many links it
                // carries.
                if (IsCopyFitFrame(&item) && DocumentHasLinks(item, &found) == 0 && found) ++count;
            }
        }
    }
    return count;
}

int16_t IsMasterSpreadInUse(IDataBase* db, UID item) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(UIDRef(db, item)));
    InterfacePtr<IMasterSpreadUtils> utils(GetExecutionContextSession(), IID_IMASTERSPREADUTILS);
    if (!node || !utils) return 0;
    // `item` may be the master spread's content as well as the spread itself; the question is
    // asked about the spread it stands on.
    const UID master = node->GetSpreadUID();
    if (!master.IsValid()) return 0;
    UIDList ordered(db);
    utils->GetOrderedMasterList(db, &ordered);
    // Masters based on this one come before it in the ordered list.
    for (UID candidate : ordered) {
        const UIDRef ref(db, candidate);
        // For master A with B based on it and C unrelated, ordered B, C, A: B is counted, C is
        // skipped, and A is counted and ends the loop.
        if (candidate != master && !utils->IsBasedOn(ref, master)) {
            continue;
        }
        // Pages that use a master based on this one count as using this one too.
        if (utils->CountPagesUsing(ref) > 0) return 1;
        // Stopping here relies on the order of the list: behind the master itself no master based
        // on it follows.
        if (candidate == master) break;
    }
    return 0;
}

// False means only that `visit` stopped the walk; a reference that is no spread gives true without
// a single visit.
bool VisitItemsOnSpreadPages(const UIDRef& spread, const std::function<bool(const UIDRef& item)>& visit) {
    InterfacePtr<ISpread> pages(InstantiateAs<ISpread>(spread));
    if (!pages) return true;
    for (int32_t p = 0; p < pages->GetNumPages(); ++p) {
        UIDList items(spread.GetDataBase());
        // Each page's items are listed just before they are visited, so changes the visitor makes
        // show on later pages but not in the list being walked.
        pages->GetItemsOnPage(p, &items, false);
        for (int32_t i = 0; i < items.Length(); ++i)
            if (!visit(items.GetRef(i))) return false;
    }
    return true;
}
