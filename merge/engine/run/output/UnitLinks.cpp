/*
 * Counts the linked items on each page of the merged document and stores the number in the copy
 * entry with the same index. Each page is found through its spread, and the items on it are
 * searched together with everything nested in them.
 */
#include "engine/run/output/UnitLinks.h"

#include "IDocument.h"
#include "IHierarchy.h"
#include "ILinkManager.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "docops/items/PagesAndSpreads.h"
#include "engine/state/VNCVMergeState.h"

namespace {

bool HasLink(const UIDRef& item) {
    InterfacePtr<ILinkManager> links(InstantiateAs<ILinkManager>(item));
    return links && links->GetLinkCount() > 0;
}

// The linked items among `item` and everything below it.
int32_t LinksIn(const UIDRef& item) {
    // The item itself is counted apart from its descendants: a linked frame holding two linked
    // items gives 3.
    int32_t count = HasLink(item) ? 1 : 0;
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    if (!node) return count;
    UIDList below(item.GetDataBase());
    node->GetDescendents(&below, PMIID());
    for (int32_t i = 0; i < below.Length(); ++i)
        if (HasLink(below.GetRef(i))) ++count;
    return count;
}

int32_t LinksOnPage(IDocument* document, ISpreadList* spreads, int32_t pageIndex) {
    int32_t spreadIndex = -1, pageInSpread = -1;
    // A page that cannot be placed in a spread counts no links.
    if (GetSpreadAndPageIndex(document, pageIndex, &spreadIndex, &pageInSpread) == 0) return 0;
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadIndex));
    if (!spread) return 0;
    UIDList items(::GetDataBase(document));
    spread->GetItemsOnPage(pageInSpread, &items, false);
    int32_t count = 0;
    for (int32_t i = 0; i < items.Length(); ++i) count += LinksIn(items.GetRef(i));
    return count;
}

}  // namespace

void CountUnitLinks(IDocument* document) {
    MergeTable<VNCVSpreadCopy>& copies = MergeState.spreadCopies;
    if (!document || !copies.Present()) return;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    // If either list is missing the page count is 0, so old link counts are overwritten with 0
    // instead of staying. With 3 pages and 5 entries, entries 3 and 4 get 0.
    const int32_t pageCount = pages && spreads ? pages->GetPageCount() : 0;
    for (int32_t i = 0; i < copies.count; ++i)
        copies.entries[i].linkCount = i < pageCount ? LinksOnPage(document, spreads.get(), i) : 0;
}
