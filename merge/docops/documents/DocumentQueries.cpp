/*
 * Answers questions about the front document and gathers page items into lists. The two collectors
 * find a spread, by the view's current page or by index, take the items of one page or of all its
 * pages, and pass the raw list through the same expand-and-filter step. The smaller queries go
 * from the session to the front document and from there to its workspace or its stories. Absent
 * objects give empty lists, an invalid page or 0 rather than an error.
 */
#include "docops/documents/DocumentQueries.h"

#include "IDocument.h"
#include "IDocumentStore.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "ILayoutControlData.h"
#include "ILayoutCurrentPage.h"
#include "ILayoutUtils.h"
#include "IMasterSpreadList.h"
#include "IOwnerPageUtils.h"
#include "IPageItemTypeUtils.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/items/ItemKindFilter.h"
#include "docops/items/ItemLists.h"
#include "docops/items/PagesAndSpreads.h"

namespace {

InterfacePtr<IDocument> FrontDocument() {
    InterfacePtr<ILayoutUtils> layout(GetExecutionContextSession(), IID_ILAYOUTUTILS);
    return InterfacePtr<IDocument>(layout ? layout->GetFrontDocument() : nullptr);
}

InterfacePtr<IDocumentStore> FrontStore() {
    InterfacePtr<IDocument> front = FrontDocument();
    // The tag settings are read from the document's workspace object, not from the document
    // itself.
    return InterfacePtr<IDocumentStore>(front ? InstantiateAs<IDocumentStore>(front->GetDocWorkSpace()) : nullptr);
}

}  // namespace

void ExpandAndFilterItems(UIDList* list, int32_t kind, int16_t keepGroups) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!list || !types) return;
    // For [A, G] with G holding B and C the list becomes [A, G, B, C]; the second loop then judges
    // G like the other entries.
    if (!keepGroups) {
        // Entries appended meanwhile are looked at too; the groups stay.
        for (int32_t i = 0; i < list->Length(); ++i)
            if (types->IsGroup(list->GetRef(i))) CollectGroupLeaves(list->GetRef(i), list, 1);
    }
    // Backwards, because removing an entry moves the later ones down; a forward loop would skip
    // the entry after each removed one.
    for (int32_t i = list->Length() - 1; i >= 0; --i)
        if (!ItemMatchesKind(list->GetRef(i), kind, keepGroups)) list->Remove(i);
}

void GetCurrentPageOfView(const ILayoutControlData* view, UID* page) {
    if (!page) return;
    *page = kInvalidUID;
    if (!view || !view->GetDocumentRef().GetDataBase()) return;
    InterfacePtr<ILayoutCurrentPage> current(view, IID_ILAYOUTCURRENTPAGE);
    if (current) *page = current->GetCurrentPageUID();
}

void CollectCurrentPageItems(IDocument* document, const ILayoutControlData* view, int32_t kind,
                             int16_t keepGroups, UIDList* items) {
    if (!items) return;
    IDataBase* db = ::GetDataBase(document);
    // Filled apart from `items` and assigned at the end, so old contents of `items` are replaced
    // even when no page is found.
    UIDList list(db);
    UID page;
    GetCurrentPageOfView(view, &page);
    InterfacePtr<IOwnerPageUtils> owners(GetExecutionContextSession(), IID_IOWNERPAGEUTILS);
    if (document && page.IsValid() && owners) {
        InterfacePtr<ISpread> spread;
        int32_t spreadIndex = -1, pageInSpread = -1;
        // Master spreads have a list of their own, so a spread index found for one kind of page
        // must not be used on the other kind's list.
        if (owners->IsMasterPage(UIDRef(db, page))) {
            InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
            if (masters && FindPageInMasterSpreads(document, page, &spreadIndex, &pageInSpread))
                spread.reset(InstantiateAs<ISpread>(UIDRef(db, masters->GetNthMasterSpreadUID(spreadIndex))));
        } else {
            InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
            InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
            // From page to index to spread and place: with spreads of 1, 2 and 2 pages, page index
            // 3 is spread 2, place 0.
            if (pages && spreads &&
                GetSpreadAndPageIndex(document, pages->GetPageIndex(page), &spreadIndex, &pageInSpread))
                spread.reset(spreads->QueryNthSpread(spreadIndex));
        }
        if (spread) {
            spread->GetItemsOnPage(pageInSpread, &list, false);
            ExpandAndFilterItems(&list, kind, keepGroups);
        }
    }
    *items = list;
}

void CollectSpreadItems(IDocument* document, int32_t spreadIndex, int32_t kind, int16_t keepGroups,
                        UIDList* items) {
    if (!items) return;
    UIDList list(::GetDataBase(document));
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    InterfacePtr<ISpread> spread(spreads ? spreads->QueryNthSpread(spreadIndex) : nullptr);
    if (spread) {
        for (int32_t p = 0; p < spread->GetNumPages(); ++p) spread->GetItemsOnPage(p, &list, false);
        // Runs once over the items of all pages together, so the groups are expanded only after
        // the last page has been read.
        ExpandAndFilterItems(&list, kind, keepGroups);
    }
    *items = list;
}

int16_t AreDataTagsDisplayed() {
    InterfacePtr<IDocumentStore> store = FrontStore();
    return store ? store->GetDataTagsDisplayed() : 0;
}

int16_t AreSarnetChartTagsDisplayed() {
    InterfacePtr<IDocumentStore> store = FrontStore();
    return store ? store->GetChartTagsDisplayed() : 0;
}

int32_t CountFrontDocumentText(int32_t* total) {
    int32_t sum = 0;
    InterfacePtr<IDocument> front = FrontDocument();
    InterfacePtr<IStoryList> stories(front, IID_ISTORYLIST);
    // The list is tested in the loop condition, so without a front document the sum stays 0; a
    // story that cannot be opened adds nothing.
    for (int32_t i = 0; stories && i < stories->GetStoryCount(); ++i) {
        InterfacePtr<ITextModel> story(
            InstantiateAs<ITextModel>(UIDRef(::GetDataBase(front), stories->GetNthStoryUID(i))));
        if (story) sum += story->TotalLength();
    }
    if (total) *total = sum;
    return 0;
}

int16_t IsAnchoredItem(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    if (!node) return 0;
    // The host's owned items of a story are its anchored objects.
    InterfacePtr<IInlineData> owned(InstantiateAs<IInlineData>(UIDRef(item.GetDataBase(), node->GetParentUID())));
    return owned ? 1 : 0;
}
