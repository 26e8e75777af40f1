/*
 * Finds the items that print on a page, expands an item into everything drawn with it, and
 * measures items against the page, the paper and each other. Page collection takes the master
 * spread's items before the page's own and flattens groups to their frames. Tree collection
 * follows hierarchy children, anchored items and text threads, either with repeats or with each
 * item once. The measuring functions work in pasteboard coordinates, apart from the one for parent
 * bounds, and return a default rectangle when geometry is unavailable.
 */
#include "PPMLPageItems.h"

#include <algorithm>
#include <vector>

#include "Arranger.h"
#include "HostConstants.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerUtils.h"
#include "IMasterSpreadUtils.h"
#include "IOwnerPageUtils.h"
#include "IPageItemTypeUtils.h"
#include "IPageList.h"
#include "IPageMaster.h"
#include "ISession.h"
#include "ISpread.h"
#include "ITextModel.h"
#include "IStoryFrameList.h"
#include "IOwnedItemStrand.h"
#include "IMultiColumnTextFrame.h"
#include "InterfacePtr.h"

namespace {

inline double ToDouble(PMReal value) { return value; }

// The two rectangle types order their sides differently: PPMLRect takes top, left, bottom, right,
// while PMRect is built from left, top, right, bottom. Swapping them compiles without complaint,
// so conversions go side by side.
PPMLRect FromPMRect(const PMRect& r) {
    return PPMLRect{ToDouble(r.Top()), ToDouble(r.Left()), ToDouble(r.Bottom()), ToDouble(r.Right())};
}

// Without a database the class is 0, which matches neither the group nor the frame class, so the
// callers drop the item.
ClassID PPMLClassOf(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    return db ? db->GetClass(item.GetUID()) : ClassID{0};
}

// The spread's items on one of its pages that are printed there: groups go
// to the end as their frames, frames stay, anything else is dropped; then
// back to front.
UIDList PrintableItems(const UIDRef& spreadRef, int32_t pageInSpread, UID documentPage, bool masterTest) {
    IDataBase* db = spreadRef.GetDataBase();
    UIDList out(db);
    InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(spreadRef));
    if (!spread) return out;
    UIDList items(db);
    spread->GetItemsOnPage(pageInSpread, &items, false);
    InterfacePtr<ILayerUtils> layers(GetExecutionContextSession(), IID_ILAYERUTILS);
    InterfacePtr<IMasterSpreadUtils> masters(GetExecutionContextSession(), IID_IMASTERSPREADUTILS);
    UIDList groups(db);
    for (int32_t i = items.Length() - 1; i >= 0; --i) {
        const UIDRef item = items.GetRef(i);
        // The two host utilities fail in opposite directions: without the layer utility the layer
        // test is skipped and items stay, while without the master utility every master item is
        // dropped.
        if (layers && !layers->IsOnOutputLayer(item)) continue;
        if (masterTest && (!masters || masters->IsMasterItemHidden(item, documentPage))) continue;
        const ClassID cls = PPMLClassOf(item);
        // The layer and master tests are made on the group as a whole; its members are taken later
        // without being tested again.
        if (cls == kGroupItemBoss) groups.Append(item);
        else if (cls == kSplineItemBoss) out.Append(item);
    }
    for (int32_t i = 0; i < groups.Length(); ++i) CollectGroupItems(groups.GetRef(i), &out);
    // Groups were set aside and the loop ran backwards, so the order up to here means nothing;
    // this sort is what establishes it.
    Arranger::SortItemsBackToFront(&out);
    return out;
}

// The page's bounds on the pasteboard.
bool PageOnPasteboard(const UIDRef& item, PMRect* bounds) {
    // When this returns false the bounds are left unwritten, so callers must test the result
    // before reading them.
    InterfacePtr<IOwnerPageUtils> owners(GetExecutionContextSession(), IID_IOWNERPAGEUTILS);
    if (!owners) return false;
    const UID page = owners->GetOwnerPageUID(item);
    if (!page.IsValid()) return false;
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(UIDRef(item.GetDataBase(), page)));
    if (!geometry) return false;
    *bounds = geometry->GetInnerToPasteboardMatrix().TransformRect(geometry->GetPathBoundingBox());
    return true;
}

bool ItemOnPasteboard(const UIDRef& item, PMRect* bounds) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (!geometry) return false;
    *bounds = geometry->GetBBox(geometry->GetInnerToPasteboardMatrix());
    return true;
}

// How far the item sticks out of the box on each side, with 0 for a side that stays inside. For a
// box from left 0 to right 100 and an item from -5 to 90, left is 5 and right is 0.
PPMLRect SideOverhang(const PMRect& box, const PMRect& item) {
    PPMLRect out;
    const double top = ToDouble(box.Top()), left = ToDouble(box.Left());
    const double bottom = ToDouble(box.Bottom()), right = ToDouble(box.Right());
    out.top = std::max(0.0, top - ToDouble(item.Top()));
    out.left = std::max(0.0, left - ToDouble(item.Left()));
    out.bottom = std::max(0.0, ToDouble(item.Bottom()) - bottom);
    out.right = std::max(0.0, ToDouble(item.Right()) - right);
    return out;
}

}  // namespace

// Nested groups are opened recursively, so the list receives frames and not the groups themselves.
// Children of other classes are passed over.
void CollectGroupItems(const UIDRef& item, UIDList* list) {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (!hierarchy || !list) return;
    for (int32_t i = 0; i < hierarchy->GetChildCount(); ++i) {
        const UIDRef child(item.GetDataBase(), hierarchy->GetChildUID(i));
        const ClassID cls = PPMLClassOf(child);
        if (cls == kGroupItemBoss) CollectGroupItems(child, list);
        else if (cls == kSplineItemBoss) list->Append(child);
    }
}

// Appends to what the list already holds and returns how many entries were added; a bad page index
// or a missing interface gives 0. The master's items go in before the page's own because they lie
// behind them, which keeps the whole sequence back to front.
int32_t CollectPageItems(const UIDRef& document, int32_t pageIndex, UIDList* list) {
    if (!list) return 0;
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(document));
    if (!pages || pageIndex < 0 || pageIndex >= pages->GetPageCount()) return 0;
    const UID page = pages->GetNthPageUID(pageIndex);
    InterfacePtr<IHierarchy> pageHierarchy(InstantiateAs<IHierarchy>(UIDRef(db, page)));
    if (!pageHierarchy) return 0;
    const UIDRef spreadRef(db, pageHierarchy->GetSpreadUID());
    InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(spreadRef));
    if (!spread) return 0;
    int32_t added = 0;
    auto append = [&](const UIDList& part) {
        for (int32_t i = 0; i < part.Length(); ++i) list->Append(part.GetRef(i));
        added += part.Length();
    };
    InterfacePtr<IPageMaster> master(InstantiateAs<IPageMaster>(UIDRef(db, page)));
    if (master && master->GetMasterSpreadUID().IsValid()) {
        const UIDRef masterSpread(db, master->GetMasterSpreadUID());
        InterfacePtr<ISpread> masterSpreadData(InstantiateAs<ISpread>(masterSpread));
        // The master page index is brought into the range of the master spread: index 3 on a
        // two-page master gives 3 % 2 = 1, and a negative index becomes 0. The page count was
        // tested above, so the remainder cannot divide by zero.
        if (masterSpreadData && masterSpreadData->GetNumPages() > 0)
            append(PrintableItems(masterSpread, std::max(0, master->GetMasterPageIndex()) %
                                                    masterSpreadData->GetNumPages(),
                                  page, true));
    }
    append(PrintableItems(spreadRef, spread->GetPageIndex(page), page, false));
    return added;
}

namespace {

// The comparison is by UID alone, so the item must come from the same database as the list.
void AppendOnce(UIDList* list, const UIDRef& item) {
    if (!list->Contains(item.GetUID())) list->Append(item);
}

void AppendItem(UIDList* list, const UIDRef& item, bool once) {
    if (once) AppendOnce(list, item);
    else list->Append(item);
}

// The anchored items of the story a text item shows, in text order: they
// are drawn with the text, each through its own draw event.
std::vector<UID> InlineItemsOf(const UIDRef& textItem) {
    std::vector<UID> out;
    InterfacePtr<IMultiColumnTextFrame> text(InstantiateAs<IMultiColumnTextFrame>(textItem));
    // QueryTextModel and QueryStrand return interfaces with a reference already added; the
    // InterfacePtr takes it over and releases it.
    InterfacePtr<ITextModel> story(text ? text->QueryTextModel() : nullptr);
    if (!story) return out;
    InterfacePtr<IOwnedItemStrand> strand(
        static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (!strand) return out;
    std::vector<IOwnedItemStrand::OwnedItem> owned;
    // The range is the whole story, so for threaded text the result also holds items anchored in
    // other frames of the thread.
    strand->GetOwnedItems(0, story->TotalLength(), &owned);
    for (const IOwnedItemStrand::OwnedItem& entry : owned) out.push_back(entry.item);
    return out;
}

// Each inline item of the story, then the tree of its first child.
void AppendInlineItems(const UIDRef& textItem, UIDList* list, bool once) {
    IDataBase* db = textItem.GetDataBase();
    for (const UID inlineItem : InlineItemsOf(textItem)) {
        AppendItem(list, UIDRef(db, inlineItem), once);
        InterfacePtr<IHierarchy> anchor(InstantiateAs<IHierarchy>(UIDRef(db, inlineItem)));
        if (!anchor || anchor->GetChildCount() == 0) continue;
        const UIDRef first(db, anchor->GetChildUID(0));
        if (!once) {
            CollectItemTree(first, list);
            continue;
        }
        // CollectItemTree appends without looking for duplicates, so the tree goes to a scratch
        // list first and is filtered from there.
        UIDList tree(db);
        CollectItemTree(first, &tree);
        for (int32_t i = 0; i < tree.Length(); ++i) AppendOnce(list, tree.GetRef(i));
    }
}

// The text items of every frame of the text frame's thread, in thread order.
void AppendFrameChain(const UIDRef& frame, UIDList* list, bool once) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!types || !types->IsTextFrame(frame)) return;
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(frame));
    IDataBase* db = frame.GetDataBase();
    for (int32_t c = 0; hierarchy && c < hierarchy->GetChildCount(); ++c) {
        InterfacePtr<IMultiColumnTextFrame> text(InstantiateAs<IMultiColumnTextFrame>(UIDRef(db, hierarchy->GetChildUID(c))));
        if (!text) continue;
        InterfacePtr<IStoryFrameList> chain(InstantiateAs<IStoryFrameList>(UIDRef(db, text->GetTextModelUID())));
        for (int32_t n = 0; chain && n < chain->GetFrameCount(); ++n) AppendItem(list, UIDRef(db, chain->GetNthFrameUID(n)), once);
        // One text child is enough, since its story's frame list already covers the entire thread.
        return;
    }
}

bool HasText(const UIDRef& item) {
    InterfacePtr<IMultiColumnTextFrame> text(InstantiateAs<IMultiColumnTextFrame>(item));
    return text != nullptr;
}

}  // namespace

// Children come before their parent, and a group follows its members. Entries can repeat: a text
// item may be reached both as a descendant of its frame and through the frame's thread. Callers
// that need each item once use CollectItemTreeOnce.
void CollectItemTree(const UIDRef& item, UIDList* list) {
    if (!list) return;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (types && hierarchy && types->IsGroup(item)) {
        for (int32_t i = 0; i < hierarchy->GetChildCount(); ++i)
            CollectItemTree(UIDRef(item.GetDataBase(), hierarchy->GetChildUID(i)), list);
        list->Append(item);
        return;
    }
    if (hierarchy) {
        UIDList descendants(item.GetDataBase());
        hierarchy->GetDescendents(&descendants, PMIID{0});
        for (int32_t i = 0; i < descendants.Length(); ++i) {
            const UIDRef descendant = descendants.GetRef(i);
            // The anchored items are placed ahead of the text item that holds them. Their own
            // trees come back through this function, so items anchored inside anchored text are
            // found as well.
            if (HasText(descendant)) AppendInlineItems(descendant, list, false);
            list->Append(descendant);
        }
    }
    AppendFrameChain(item, list, false);
    list->Append(item);
}

// Same sources as CollectItemTree, but in separate passes: all descendants, then the anchored
// items of those with text, then the thread, then the item itself. Entries already in the list are
// kept and not added again, so several calls can fill one list. An item without a hierarchy adds
// just itself.
void CollectItemTreeOnce(const UIDRef& item, UIDList* list) {
    if (!list) return;
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (hierarchy) {
        UIDList descendants(item.GetDataBase());
        hierarchy->GetDescendents(&descendants, PMIID{0});
        for (int32_t i = 0; i < descendants.Length(); ++i) AppendOnce(list, descendants.GetRef(i));
        for (int32_t i = 0; i < descendants.Length(); ++i)
            if (HasText(descendants.GetRef(i))) AppendInlineItems(descendants.GetRef(i), list, true);
        // Adds nothing for a group, because the chain is followed from text frames only.
        AppendFrameChain(item, list, true);
    }
    AppendOnce(list, item);
}

// Climbs from each listed item through its parents for as long as they are groups. A frame F in
// group G1 inside group G2 turns the list F into F, G1, G2.
void AppendEnclosingGroups(UIDList* list) {
    IDataBase* db = list ? list->GetDataBase() : nullptr;
    // The count is fixed before anything is appended, so the loop stops at the original items. The
    // groups added on the way need no visit: the climb that added them has already gone through
    // their parents.
    const int32_t listed = db ? list->Length() : 0;
    for (int32_t i = 0; i < listed; ++i) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(list->GetRef(i)));
        for (UID parent = node ? node->GetParentUID() : kInvalidUID;
             parent.IsValid() && db->GetClass(parent) == kGroupItemBoss;) {
            // A group already in the list does not end the climb, because it may have been listed
            // by the caller without the groups around it.
            if (!list->Contains(parent)) list->Append(parent);
            InterfacePtr<IHierarchy> up(InstantiateAs<IHierarchy>(UIDRef(db, parent)));
            parent = up ? up->GetParentUID() : kInvalidUID;
        }
    }
}

PPMLRect GetItemBoundsInParent(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (!geometry) return {};
    return FromPMRect(geometry->GetBBox(geometry->GetInnerToParentMatrix()));
}

PPMLRect GetItemBoundsOnPasteboard(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (!geometry) return {};
    // Takes the path's bounding box, whereas ItemOnPasteboard asks for GetBBox, so the two need
    // not agree for the same item.
    return FromPMRect(geometry->TransformInnerRectToPasteboard(geometry->GetPathBoundingBox()));
}

PPMLRect GetItemBoundsOnPage(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    PMRect page;
    if (!geometry || !PageOnPasteboard(item, &page)) return {};
    const PPMLRect box = GetItemBoundsOnPasteboard(item);
    const double top = ToDouble(page.Top()), left = ToDouble(page.Left());
    // Moves the origin to the page's top left corner. With the page at top 100 and left 50, a box
    // of top 130, left 60, bottom 180, right 160 becomes 30, 10, 80, 110.
    return PPMLRect{box.top - top, box.left - left, box.bottom - top, box.right - left};
}

PPMLRect GetBleedOverhang(const UIDRef& item, const PPMLBleeds& bleeds) {
    PMRect page, box;
    if (!PageOnPasteboard(item, &page) || !ItemOnPasteboard(item, &box)) return {};
    const PMRect widened(page.Left(), page.Top(), page.Right() + bleeds.left + bleeds.right,
                         page.Bottom() + bleeds.top + bleeds.bottom);
    return SideOverhang(widened, box);
}

PPMLRect GetPaperOverhang(const UIDRef& item, double paperWidth, double paperHeight) {
    PMRect page, box;
    if (!PageOnPasteboard(item, &page) || !ItemOnPasteboard(item, &box)) return {};
    // The paper is centred on the page, so half of the difference goes to each side. A page 200
    // wide on paper 220 wide gives dx 10, and an item reaching 15 past the page's left edge then
    // overhangs the paper by 5. Paper smaller than the page gives negative values and a box inside
    // the page.
    const double dx = (paperWidth - ToDouble(page.Width())) / 2, dy = (paperHeight - ToDouble(page.Height())) / 2;
    const PMRect paper(page.Left() - dx, page.Top() - dy, page.Right() + dx, page.Bottom() + dy);
    return SideOverhang(paper, box);
}

// When standsFor has rectangles they replace the item's own bounds, which are then not read. They
// are compared with pasteboard boxes, so they must be in pasteboard coordinates too. One
// overlapping pair is enough for true.
bool OverlapsPendingStatics(const UIDRef& item, const UIDList& pending, const OptimizerRectList* standsFor) {
    std::vector<PMRect> boxes;
    if (standsFor && !standsFor->empty()) {
        for (const OptimizerRect& r : *standsFor) boxes.emplace_back(r.left, r.top, r.right, r.bottom);
    } else {
        PMRect box;
        // An item without geometry counts as overlapping nothing; a pending item without it is
        // skipped below.
        if (!ItemOnPasteboard(item, &box)) return false;
        boxes.push_back(box);
    }
    for (int32_t i = 0; i < pending.Length(); ++i) {
        PMRect other;
        if (!ItemOnPasteboard(pending.GetRef(i), &other)) continue;
        // The comparisons are strict, so boxes that merely touch do not overlap: a right edge at
        // 50 against a left edge at 50 fails 50 < 50.
        for (const PMRect& box : boxes)
            if (box.Left() < other.Right() && other.Left() < box.Right() && box.Top() < other.Bottom() &&
                other.Top() < box.Bottom())
                return true;
    }
    return false;
}
