// The document walk behind FirstOnLinkTracker's tables: the links on one
// page (or spread), on page items and in their text, offered to the
// table's slots.
//
// The walk goes item by item rather than story by story: a story threaded
// over several pages must count each link for the page of the frame that
// shows it, so each text frame offers only the text it shows (its cells'
// text included) and then the items anchored in that text.
#include <algorithm>
#include <utility>
#include <vector>

#include "IDocument.h"
#include "IHierarchy.h"
#include "IOwnedItemStrand.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/PagesAndSpreads.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "engine/walk/VNCVCalcFirstOnFrameLinksCallback.h"
#include "engine/walk/VNCVCalcFirstOnTextLinksCallback.h"
#include "links/datatags/IVNCVDataTagManager.h"

namespace {

struct FirstOnWalk {
    VNCVCalcFirstOnFrameLinksCallback& frames;
    VNCVCalcFirstOnTextLinksCallback& texts;
    IPageItemTypeUtils* types;
    ITextUtils* textUtils;
    IVNCVDataTagManager* tags;
    UID page;  // invalid: every item counts (a spread table)
};

bool WalkItemForFirstOn(const FirstOnWalk& walk, const UIDRef& item);

// The links of [start, start + length): a link that begins before the
// range was met with the text before it, so the range starts after it.
bool WalkTextRangeForFirstOn(const FirstOnWalk& walk, ITextModel* story, int32_t start, int32_t length,
                             const UIDRef& frame) {
    PMString keys[4];
    int32_t at = start, none = 0, tagStart = -1, tagLength = -1;
    walk.tags->GetDataTagAt(story, keys, &at, &none, nullptr, &tagStart, &tagLength);
    const int32_t end = start + length;
    if (tagStart >= 0 && tagStart < start) start = std::min(end, tagStart + tagLength);
    if (start >= end) return true;
    int32_t rangeLength = end - start;
    return walk.texts.ProcessStory(story, &start, &rangeLength, frame, nullptr) == 0;
}

// The items anchored in [start, end), each walked as a page item of its
// own. Tables anchor there too; their cells' text is among the frame's
// ranges already.
bool WalkOwnedItemsForFirstOn(const FirstOnWalk& walk, IDataBase* db, ITextModel* story, int32_t start, int32_t end) {
    InterfacePtr<IOwnedItemStrand> strand(
        static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (!strand) return true;
    std::vector<IOwnedItemStrand::OwnedItem> owned;
    strand->GetOwnedItems(start, end, &owned);
    for (const IOwnedItemStrand::OwnedItem& entry : owned) {
        const UIDRef holder(db, entry.item);
        if (!walk.types->IsInlineItem(holder)) continue;
        // The anchored object holds the item as its only child.
        InterfacePtr<IHierarchy> anchor(InstantiateAs<IHierarchy>(holder));
        if (!anchor || anchor->GetChildCount() == 0) continue;
        if (!WalkItemForFirstOn(walk, UIDRef(db, anchor->GetChildUID(0)))) return false;
    }
    return true;
}

// The text a text frame shows, range by range (main text, then the cells of
// its tables), each followed by the items anchored in it.
bool WalkFrameTextForFirstOn(const FirstOnWalk& walk, const UIDRef& frame) {
    const UIDRef storyRef = GetItemParentRef(frame, 0, nullptr);
    InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(storyRef));
    if (!story) return true;
    std::vector<std::pair<int32_t, int32_t>> ranges;
    walk.textUtils->GetFrameTextRanges(frame, &ranges);
    for (const auto& [start, length] : ranges) {
        if (!WalkTextRangeForFirstOn(walk, story.get(), start, length, frame)) return false;
        if (!WalkOwnedItemsForFirstOn(walk, storyRef.GetDataBase(), story.get(), start, start + length)) return false;
    }
    return true;
}

bool WalkItemForFirstOn(const FirstOnWalk& walk, const UIDRef& item) {
    if (walk.page.IsValid()) {
        UID owner = kInvalidUID;
        UIDRef outer = item;
        GetItemPageRef(&owner, &outer);  // anchored items count for their anchor's page
        if (owner != walk.page) return true;
    }
    if (walk.types->IsGroup(item)) {
        InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
        if (!hierarchy) return true;
        for (int32_t i = 0; i < hierarchy->GetChildCount(); ++i)
            if (!WalkItemForFirstOn(walk, UIDRef(item.GetDataBase(), hierarchy->GetChildUID(i)))) return false;
        return true;
    }
    UIDRef visited = item;
    if (walk.frames.ProcessFrame(visited, nullptr) != 0) return false;
    // The host sets no text on paths, so a frame's own text is all there is.
    return !walk.types->IsTextFrame(item) || WalkFrameTextForFirstOn(walk, item);
}

}  // namespace

bool FillFirstOnTable(const UIDRef& documentRef, FirstOnTable& table) {
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(documentRef));
    if (!document) return false;
    VNCVCalcFirstOnFrameLinksCallback frames(&table);
    VNCVCalcFirstOnTextLinksCallback texts(&table);
    if (frames.GetStatus() != 0 || texts.GetStatus() != 0) return false;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    InterfacePtr<ITextUtils> textUtils(GetExecutionContextSession(), IID_ITEXTUTILS);
    InterfacePtr<IVNCVDataTagManager> tags(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    InterfacePtr<ISpreadList> spreads(document.get(), IID_ISPREADLIST);
    if (!types || !textUtils || !tags || !spreads) return false;

    int32_t spreadIndex = table.index;
    std::vector<int32_t> pagesInSpread;
    if (table.kind == 2) {
        int32_t pageInSpread = -1;
        if (GetPageByIndex(document.get(), table.index, &spreadIndex, &pageInSpread) != 1) return false;
        pagesInSpread.push_back(pageInSpread);
    }
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadIndex));
    if (!spread) return false;
    if (table.kind != 2)
        for (int32_t p = 0; p < spread->GetNumPages(); ++p) pagesInSpread.push_back(p);

    std::vector<UID> seen;
    for (int32_t p : pagesInSpread) {
        const FirstOnWalk walk{frames, texts, types.get(), textUtils.get(), tags.get(),
                               table.kind == 2 ? spread->GetNthPageUID(p) : kInvalidUID};
        UIDList items(documentRef.GetDataBase());
        spread->GetItemsOnPage(p, &items, false);
        for (int32_t i = 0; i < items.Length(); ++i) {
            const UID uid = items[i];
            if (std::find(seen.begin(), seen.end(), uid) != seen.end()) continue;  // an item on two pages
            seen.push_back(uid);
            if (!WalkItemForFirstOn(walk, UIDRef(documentRef.GetDataBase(), uid))) return false;
        }
    }
    return true;
}
