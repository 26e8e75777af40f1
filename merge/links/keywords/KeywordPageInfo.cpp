/*
 * Finds the page a link sits on and gathers its index, name, document name and page count.
 * LookUpLinkPage picks the page hook or the item hook. The default hooks both run through Ask,
 * which calls the document walker and turns its Pascal strings into PMStrings. The installed pair
 * of hooks is the one piece of shared state.
 */
#include "links/keywords/KeywordPageInfo.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "docops/items/PagesAndSpreads.h"
#include "strings/PMStringConversions.h"

namespace {

using PageInfoCall = void (*)(const UIDRef&, int32_t*, int32_t*, unsigned char*, unsigned char*, int16_t, int16_t,
                              int16_t, int16_t*);

bool Ask(PageInfoCall call, const UIDRef& target, int16_t option1, int16_t option2, int16_t option3,
         LinkPageInfo* info) {
    // An index of -1 survives when the call writes nothing, and the return value below reads that
    // as not found.
    int32_t pageIndex = -1, spreadIndex = -1;
    int16_t isMaster = 0;
    PStr255 pageName = {0}, documentName = {0};
    call(target, &pageIndex, &spreadIndex, pageName, documentName, option1, option2, option3, &isMaster);
    info->pageIndex = pageIndex;
    MakePMStringFromPStr(info->pageName, pageName, false);
    MakePMStringFromPStr(info->documentName, documentName, false);
    // The page count comes from the root of the target's own database; with no live database or no
    // document it is 0.
    IDataBase* db = target.GetDataBase();
    InterfacePtr<IDocument> document(db && IsLiveDataBase(db) ? InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID()))
                                                              : nullptr);
    info->documentPageCount = document ? document->GetPageCount() : 0;
    return pageIndex >= 0;
}

bool PageLookup(const UIDRef& page, int16_t o1, int16_t o2, int16_t o3, LinkPageInfo* info) {
    return Ask(GetTextLinkInfo, page, o1, o2, o3, info);
}

bool ItemLookup(const UIDRef& item, int16_t o1, int16_t o2, int16_t o3, LinkPageInfo* info) {
    return Ask(GetItemLinkInfo, item, o1, o2, o3, info);
}

constexpr KeywordPageHooks kDefaults{PageLookup, ItemLookup};
KeywordPageHooks installedPageHooks = kDefaults;

}  // namespace

const KeywordPageHooks& GetKeywordPageHooks() { return installedPageHooks; }

void SetKeywordPageHooks(const KeywordPageHooks* hooks) {
    // The pair is replaced as a whole, so a half-filled one never gets installed.
    installedPageHooks = hooks && hooks->getTextLinkInfo && hooks->getItemLinkInfo ? *hooks : kDefaults;
}

bool LookUpLinkPage(const UIDRef& item, const UIDRef& page, bool pageName, LinkPageInfo* info) {
    if (!info) return false;
    *info = LinkPageInfo{};
    const int16_t middle = pageName ? 0 : 1;
    bool found = false;
    // A valid page settles the matter: if its lookup fails, the item is not tried.
    if (page.GetUID().IsValid()) found = installedPageHooks.getTextLinkInfo(page, 1, middle, 1, info);
    else if (item.GetUID().IsValid()) found = installedPageHooks.getItemLinkInfo(item, 1, middle, 1, info);
    // A hook may fail after writing an index, so -1 is forced here.
    if (!found) info->pageIndex = -1;
    return found;
}
