/*
 * Reads and edits the layout tree kept in a database: spreads hold spread layers, and these hold
 * pages or items, tied by a child list in the parent and a parent link in the child. Anchored
 * objects have only the parent link, to their text frame, so walks up pass through them while
 * walks down look them up separately. Geometry multiplies matrices on the way up, and page
 * questions compare rectangles in spread coordinates. Creating, moving, deleting and copying go
 * through InsertChild and RemoveFromParent, which keep both links in step. The hook lists are the
 * one state held here; OwnedObjects, SetFrameContent and CopyTrees run them.
 */
#include "LayoutModel.h"

#include <algorithm>
#include <map>
#include <set>

#include "Database.h"
#include "IAnchoredPosition.h"
#include "IDocument.h"
#include "IInlineData.h"
#include "IMultiColumnTextFrame.h"
#include "IOwnedItemStrand.h"
#include "KeptPages.h"
#include "ISpread.h"
#include "ISwatchList.h"
#include "ITextModel.h"
#include "PersistUtils.h"

namespace host::layout {
namespace {

// Trees deeper than this are damaged (a cycle read from a file): walks stop.
constexpr int kMaxDepth = 10000;

// Each hook list is a static inside a function, built at the first call, so code that registers a
// hook during static initialisation finds a constructed vector whatever the order of the source
// files.
std::vector<OwnedObjectsHook>& OwnedHooks() {
    static std::vector<OwnedObjectsHook> hooks;
    return hooks;
}

std::vector<TextContentHook>& TextContentHooks() {
    static std::vector<TextContentHook> hooks;
    return hooks;
}

std::vector<ForeignReferenceHook>& ForeignHooks() {
    static std::vector<ForeignReferenceHook> hooks;
    return hooks;
}

std::vector<CopyHook>& CopyHooks() {
    static std::vector<CopyHook> hooks;
    return hooks;
}

// A null database gives kInvalidUID, so the callers need no check of their own before asking for
// the root object.
UID Root(const IDataBase* db) { return db ? db->GetRootUID() : kInvalidUID; }

// All four edges count as inside. A point on the edge shared by two pages lies in both, and
// PageUnder then takes the earlier one.
bool Contains(const PMRect& r, const PMPoint& p) {
    return p.X() >= r.Left() && p.X() <= r.Right() && p.Y() >= r.Top() && p.Y() <= r.Bottom();
}

}  // namespace

bool Has(const IDataBase* db, UID uid, PMIID iid) { return Query<IPMUnknown>(db, uid, iid).get() != nullptr; }

// ---- lists ----------------------------------------------------------------------

namespace {

// Keeps the stored order and drops UIDs the database no longer knows. DeleteTree takes no entry
// out of the spread lists itself, so a stored list may still name a deleted spread. With stale
// entries, a position in the result is not a position in the stored list.
std::vector<UID> LiveOnly(const IDataBase* db, const std::vector<UID>& uids) {
    std::vector<UID> live;
    for (UID uid : uids) {
        if (db->IsValidUID(uid)) live.push_back(uid);
    }
    return live;
}

}  // namespace

std::vector<UID> Spreads(const IDataBase* db) {
    Held<SpreadListImpl> list(db, Root(db), IID_ISPREADLIST);
    return list ? LiveOnly(db, list->List().UIDs()) : std::vector<UID>();
}

std::vector<UID> MasterSpreads(const IDataBase* db) {
    Held<MasterSpreadListImpl> list(db, Root(db), IID_IMASTERSPREADLIST);
    return list ? LiveOnly(db, list->List().UIDs()) : std::vector<UID>();
}

std::vector<UID> DocLayers(const IDataBase* db) {
    Held<LayerListImpl> list(db, Root(db), IID_ILAYERLIST);
    return list ? LiveOnly(db, list->List().UIDs()) : std::vector<UID>();
}

// Pages come spread by spread in list order. Master spreads are kept in another list, so their
// pages are not among these.
std::vector<UID> DocumentPages(const IDataBase* db) {
    std::vector<UID> pages;
    for (UID spread : Spreads(db)) {
        for (UID page : PagesOf(db, spread)) pages.push_back(page);
    }
    return pages;
}

UID ActiveLayer(const IDataBase* db) {
    InterfacePtr<ILayerList> list = Query<ILayerList>(db, Root(db));
    return list ? list->GetActiveLayerUID() : kInvalidUID;
}

UID WorkspaceOf(const IDataBase* db) {
    InterfacePtr<IDocument> document = Query<IDocument>(db, Root(db));
    return document ? document->GetDocWorkSpace().GetUID() : kInvalidUID;
}

// ---- the tree ---------------------------------------------------------------------

UID Parent(const IDataBase* db, UID uid) {
    // An object without a hierarchy answers kInvalidUID just like one without a parent; this is
    // what ends the upward walks below.
    InterfacePtr<IHierarchy> node = Query<IHierarchy>(db, uid);
    return node ? node->GetParentUID() : kInvalidUID;
}

std::vector<UID> Children(const IDataBase* db, UID uid) {
    // The stored list is read directly where the implementation is at hand, and dead entries are
    // filtered out. The interface route below hands on whatever the node reports, unfiltered.
    if (Held<HierarchyImpl> node(db, uid, IID_IHIERARCHY); node) return LiveOnly(db, node->Children());
    std::vector<UID> children;
    if (InterfacePtr<IHierarchy> node = Query<IHierarchy>(db, uid)) {
        for (int32_t i = 0; i < node->GetChildCount(); ++i) children.push_back(node->GetChildUID(i));
    }
    return children;
}

// Goes through the stored list in place and stops at the first match, which spares building the
// filtered vector Children would return. Both routes give the earliest child of the class.
UID FirstChildOfClass(const IDataBase* db, UID uid, ClassID cls) {
    if (Held<HierarchyImpl> node(db, uid, IID_IHIERARCHY); node) {
        for (UID child : node->Children()) {
            if (db->IsValidUID(child) && db->GetClass(child) == cls) return child;
        }
        return kInvalidUID;
    }
    for (UID child : Children(db, uid)) {
        if (db->GetClass(child) == cls) return child;
    }
    return kInvalidUID;
}

bool IsSpread(const IDataBase* db, UID uid) {
    if (!db || !uid.IsValid()) return false;
    const ClassID cls = db->GetClass(uid);
    return cls == kSpreadBoss || cls == kMasterSpreadBoss;
}

bool IsMasterSpread(const IDataBase* db, UID uid) { return db && uid.IsValid() && db->GetClass(uid) == kMasterSpreadBoss; }
bool IsSpreadLayer(const IDataBase* db, UID uid) { return db && uid.IsValid() && db->GetClass(uid) == kSpreadLayerBoss; }
bool IsPage(const IDataBase* db, UID uid) { return db && uid.IsValid() && db->GetClass(uid) == kPageBoss; }
bool IsPageItem(const IDataBase* db, UID uid) { return Has(db, uid, IID_IPAGEITEM); }

// The walk begins with the object itself, so a spread answers with its own UID. An anchored object
// is followed through its parent link to its frame and on to that frame's spread.
UID SpreadOf(const IDataBase* db, UID uid) {
    int depth = 0;
    for (UID u = uid; u.IsValid() && depth < kMaxDepth; u = Parent(db, u), ++depth) {
        if (IsSpread(db, u)) return u;
    }
    return kInvalidUID;
}

UID SpreadLayerOf(const IDataBase* db, UID uid) {
    int depth = 0;
    for (UID u = uid; u.IsValid() && depth < kMaxDepth; u = Parent(db, u), ++depth) {
        if (IsSpreadLayer(db, u)) return u;
    }
    return kInvalidUID;
}

// The answer is the object directly below a spread layer, which for a page is the page itself. A
// spread or a spread layer has no such object on its way up and gives kInvalidUID. Anchored
// objects lead to the item that holds their text frame; compare PlacingItemOf, which stops at the
// anchored object.
UID TopLevelItemOf(const IDataBase* db, UID uid) {
    int depth = 0;
    for (UID u = uid; u.IsValid() && depth < kMaxDepth; ++depth) {
        const UID parent = Parent(db, u);
        if (IsSpreadLayer(db, parent)) return u;
        u = parent;
    }
    return kInvalidUID;
}

// Starts at the parent, so an object is not its own ancestor; Reparent tests that case separately.
bool IsAncestor(const IDataBase* db, UID ancestor, UID uid) {
    int depth = 0;
    for (UID u = Parent(db, uid); u.IsValid() && depth < kMaxDepth; u = Parent(db, u), ++depth) {
        if (u == ancestor) return true;
    }
    return false;
}

std::vector<UID> SpreadLayersOf(const IDataBase* db, UID spread) {
    std::vector<UID> layers;
    for (UID child : Children(db, spread)) {
        if (IsSpreadLayer(db, child)) layers.push_back(child);
    }
    return layers;
}

UID DocLayerOf(const IDataBase* db, UID spreadLayer) {
    InterfacePtr<ISpreadLayer> layer = Query<ISpreadLayer>(db, spreadLayer);
    return layer ? layer->GetDocLayerUID() : kInvalidUID;
}

std::vector<UID> PagesOf(const IDataBase* db, UID spread) {
    // A null answer means no pages are kept for this spread, and the tree is read instead. An
    // empty kept list is an answer in its own right.
    const std::vector<KeptPage>* kept = KeptPagesOf(db, spread);
    if (!kept) return ListPagesOf(db, spread);
    std::vector<UID> pages;
    pages.reserve(kept->size());
    for (const KeptPage& page : *kept) pages.push_back(page.page);
    return pages;
}

UID SpreadLayerFor(const IDataBase* db, UID spread, UID docLayer) {
    for (UID layer : SpreadLayersOf(db, spread)) {
        if (DocLayerOf(db, layer) == docLayer) return layer;
    }
    return kInvalidUID;
}

std::vector<UID> LayerItems(const IDataBase* db, UID spreadLayer) { return Children(db, spreadLayer); }

std::vector<UID> SpreadItems(const IDataBase* db, UID spread) {
    std::vector<UID> items;
    for (UID layer : SpreadLayersOf(db, spread)) {
        InterfacePtr<ISpreadLayer> spreadLayer = Query<ISpreadLayer>(db, layer);
        // The pages layer holds pages, not items, as CreatePage puts them there.
        if (!spreadLayer || spreadLayer->IsPagesLayer()) continue;
        for (UID item : Children(db, layer)) items.push_back(item);
    }
    return items;
}

// Every anchored object of the database, by anchoring frame, in anchor order.
std::map<uint32_t, std::vector<UID>> AnchoredObjectsByFrame(const IDataBase* db) {
    std::map<uint32_t, std::vector<std::pair<int32_t, UID>>> found;
    const Database* d = Database::From(db);
    if (!d) return {};
    for (UID uid : d->UIDs()) {
        // The whole database is scanned because frames do not list their anchored objects; the
        // link runs from the object's inline data to the frame.
        if (d->GetClass(uid) != kInlineBoss) continue;
        InterfacePtr<IInlineData> data = Query<IInlineData>(db, uid);
        if (data) found[data->GetAnchorFrameUID().Get()].emplace_back(data->GetAnchorIndex(), uid);
    }
    std::map<uint32_t, std::vector<UID>> result;
    for (auto& [frame, list] : found) {
        // Compares anchor indexes alone, so objects anchored at the same index keep the order in
        // which the database lists them.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : list) result[frame].push_back(entry.second);
    }
    return result;
}

// Builds the map of the whole database to answer for one frame. AnchoredObjectsInText gets its
// answer from the frame's story instead and suits calls made per frame.
std::vector<UID> AnchoredObjectsOf(const IDataBase* db, UID frame) {
    auto all = AnchoredObjectsByFrame(db);
    auto it = all.find(frame.Get());
    return it == all.end() ? std::vector<UID>() : it->second;
}

std::vector<UID> AnchoredObjectsInText(const IDataBase* db, UID frame) {
    // The frame's own story answers: the work follows that story's anchors,
    // never the size of the document (this runs for every text frame
    // drawn). Undo restores the strand with the anchored objects.
    std::vector<std::pair<int32_t, UID>> found;
    const UID text = FirstChildOfClass(db, frame, kMultiColumnItemBoss);
    InterfacePtr<IMultiColumnTextFrame> columns = Query<IMultiColumnTextFrame>(db, text);
    InterfacePtr<ITextModel> story(columns ? columns->QueryTextModel() : nullptr);
    // Each step of this chain copes with a missing one before it: a frame without a text child, a
    // text child without a story or a story without the strand all end in a null strand and an
    // empty result.
    InterfacePtr<IOwnedItemStrand> strand(
        story ? static_cast<IOwnedItemStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND))
              : nullptr);
    if (strand) {
        std::vector<IOwnedItemStrand::OwnedItem> owned;
        strand->GetOwnedItems(0, story->TotalLength(), &owned);
        for (const IOwnedItemStrand::OwnedItem& entry : owned) {
            // The strand can own items of other classes, and an entry is checked against the
            // database before its class is asked for.
            if (!db->IsValidUID(entry.item) || db->GetClass(entry.item) != kInlineBoss) continue;
            InterfacePtr<IInlineData> data = Query<IInlineData>(db, entry.item);
            // A story may run through several frames, so its strand can name objects anchored
            // elsewhere; those whose anchor frame is another one are left out.
            if (data && data->GetAnchorFrameUID() == frame) found.emplace_back(data->GetAnchorIndex(), entry.item);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<UID> result;
    result.reserve(found.size());
    for (const auto& entry : found) result.push_back(entry.second);
    return result;
}

// Gives the child positions from the spread down to the item, so keys of one spread compared
// element by element sort from back to front. The third item of the second layer gets {1, 2} and
// its first child {1, 2, 0}; a parent's key is a prefix of its child's and sorts behind it.
// Objects anchored to the same frame get equal keys.
std::vector<int32_t> StackingKey(const IDataBase* db, UID item) {
    std::vector<int32_t> key;
    int depth = 0;
    for (UID u = item; u.IsValid() && !IsSpread(db, u) && depth < kMaxDepth; ++depth) {
        const UID parent = Parent(db, u);
        if (!parent.IsValid()) break;
        const std::vector<UID> siblings = Children(db, parent);
        auto it = std::find(siblings.begin(), siblings.end(), u);
        // An anchored object is no child of its frame: it lies in front of
        // the frame's content.
        key.push_back(it == siblings.end() ? static_cast<int32_t>(siblings.size())
                                           : static_cast<int32_t>(it - siblings.begin()));
        u = parent;
    }
    // The walk climbed from the item, so the innermost position was stored first; comparison needs
    // the outermost first.
    std::reverse(key.begin(), key.end());
    return key;
}

// ---- geometry -----------------------------------------------------------------------

PMRect MapRect(const PMMatrix& m, const PMRect& r) { return m.TransformRect(r); }

// An empty rectangle gets no special treatment: one at 0, 0 still stretches the union to the
// origin. Start from a real rectangle when gathering several.
PMRect UnionRect(const PMRect& a, const PMRect& b) {
    return PMRect(std::min(a.Left(), b.Left()), std::min(a.Top(), b.Top()), std::max(a.Right(), b.Right()),
                  std::max(a.Bottom(), b.Bottom()));
}

PMMatrix Inverse(const PMMatrix& m) {
    PMMatrix inverse = m;
    inverse.Invert();
    return inverse;
}

PMMatrix InnerToParent(const IDataBase* db, UID uid) {
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, uid);
    return geometry ? geometry->GetInnerToParentMatrix() : PMMatrix();
}

// Each level's matrix is applied after those below it: an item moved by (10, 0) inside a group
// moved by (5, 20) has its origin at (15, 20). Spread layers add nothing, and the walk stops
// before the spread's own matrix. If no spread is met, the result is in the space above the
// topmost ancestor.
PMMatrix InnerToSpread(const IDataBase* db, UID uid) {
    PMMatrix m;
    int depth = 0;
    if (!db) return m;
    // One class look-up a level: this runs for every item placed or drawn.
    for (UID u = uid; u.IsValid() && depth < kMaxDepth; u = Parent(db, u), ++depth) {
        const ClassID cls = db->GetClass(u);
        if (cls == kSpreadBoss || cls == kMasterSpreadBoss) break;
        if (cls != kSpreadLayerBoss) m.PostConcat(InnerToParent(db, u));
    }
    return m;
}

// Spreads are stacked downwards: each lies below the sum of the bottoms and gaps of those before
// it. With two earlier spreads whose boxes end at 800, the third starts at 1600 plus two gaps.
// Master spreads are stacked by themselves, again from 0, so a master and a spread can share
// pasteboard coordinates. A spread in neither list gets the identity.
PMMatrix SpreadToPasteboard(const IDataBase* db, UID spread) {
    const std::vector<UID> list = IsMasterSpread(db, spread) ? MasterSpreads(db) : Spreads(db);
    PMReal y = 0;
    for (UID other : list) {
        if (other == spread) return PMMatrix(1, 0, 0, 1, 0, y);
        y += PathBox(db, other).Bottom() + kSpreadGap;
    }
    return PMMatrix();
}

PMMatrix InnerToPasteboard(const IDataBase* db, UID uid) {
    const UID spread = SpreadOf(db, uid);
    if (uid == spread) return SpreadToPasteboard(db, spread);
    PMMatrix m = InnerToSpread(db, uid);
    // Without a spread above it, the object's matrix stays in the space of its topmost ancestor.
    if (spread.IsValid()) m.PostConcat(SpreadToPasteboard(db, spread));
    return m;
}

PMMatrix ParentToPasteboard(const IDataBase* db, UID uid) {
    const UID parent = Parent(db, uid);
    if (!parent.IsValid()) return PMMatrix();
    // A spread layer has no matrix of its own here, so its space is that of the spread.
    if (IsSpreadLayer(db, parent)) return SpreadToPasteboard(db, SpreadOf(db, parent));
    return InnerToPasteboard(db, parent);
}

PMRect PathBox(const IDataBase* db, UID uid) {
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, uid);
    return geometry ? geometry->GetPathBoundingBox() : PMRect();
}

PMRect StrokeBox(const IDataBase* db, UID uid) {
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, uid);
    return geometry ? geometry->GetStrokeBoundingBox() : PMRect();
}

PMRect SpreadBounds(const IDataBase* db, UID uid) { return MapRect(InnerToSpread(db, uid), PathBox(db, uid)); }

PMReal OverlapArea(const PMRect& a, const PMRect& b) {
    const PMReal w = std::min(a.Right(), b.Right()) - std::max(a.Left(), b.Left());
    const PMReal h = std::min(a.Bottom(), b.Bottom()) - std::max(a.Top(), b.Top());
    // Both sides must be tested before multiplying: for rectangles apart in both directions w and
    // h are negative, and -10 by -10 would pass for an overlap of 100. Rectangles that merely
    // touch give 0.
    return w > 0 && h > 0 ? w * h : 0;
}

// Picks the page with the largest overlap, falls back to the page holding the centre, and answers
// kInvalidUID for bounds out on the pasteboard. The bounds must be in the coordinates of the given
// spread.
UID PageUnder(const IDataBase* db, UID spread, const PMRect& bounds) {
    UID best;
    PMReal bestArea = 0;
    std::vector<KeptPage> measured;
    const std::vector<KeptPage>* kept = KeptPagesOf(db, spread);
    if (!kept) {
        // Without kept pages the rectangles are worked out here, in the same form, so that one
        // loop serves both cases. Just the page and its bounds are read below; the other members
        // are fillers.
        for (UID page : PagesOf(db, spread)) measured.push_back({page, 0, SpreadBounds(db, page)});
        kept = &measured;
    }
    for (const auto& [page, x, pageBounds, sized, width, height] : *kept) {
        const PMReal area = OverlapArea(bounds, pageBounds);
        // A later page must win by more than the tolerance. An item lying half on each of two
        // facing pages therefore stays with the first, whatever the rounding.
        if (area > bestArea + kPMRealTolerance) {
            best = page;
            bestArea = area;
        }
    }
    if (best.IsValid()) return best;
    // A line has no area: it lies on the page that holds its centre.
    for (const auto& [page, x, pageBounds, sized, width, height] : *kept) {
        if (Contains(pageBounds, bounds.GetCenter())) return page;
    }
    return kInvalidUID;
}

namespace {

// What decides the pages of an item: its top-level item, or the innermost
// anchored object holding it, which stands where the text set it.
UID PlacingItemOf(const IDataBase* db, UID uid) {
    int depth = 0;
    for (UID u = uid; u.IsValid() && depth < kMaxDepth; ++depth) {
        // Tested before climbing, so with anchored objects nested in one another the innermost
        // decides. Going on through the parent link would reach the text frame and answer with the
        // frame's own top-level item.
        if (db->GetClass(u) == kInlineBoss) return u;
        const UID parent = Parent(db, u);
        if (IsSpreadLayer(db, parent)) return u;
        u = parent;
    }
    return kInvalidUID;
}

// The spread an item is on: an anchored object's is that of the frame that
// shows its anchor (which its bounds are given in).
UID PlacingSpreadOf(const IDataBase* db, UID top) {
    if (db->GetClass(top) == kInlineBoss) {
        InterfacePtr<IAnchoredPosition> position = Query<IAnchoredPosition>(db, top);
        UIDRef frame;
        // The frame reported with the composed box can differ from the one the parent link names.
        // When there is no composed box, the parent link below decides.
        if (position && position->GetComposedBox(&frame, nullptr)) return SpreadOf(db, frame.GetUID());
    }
    return SpreadOf(db, top);
}

}  // namespace

// A page answers with itself. Any other object gives the page it overlaps most, its spread when it
// lies on none, or kInvalidUID when it is not placed on a spread, so callers must be ready for a
// UID that is no page.
UID OwnerPage(const IDataBase* db, UID item) {
    if (IsPage(db, item)) return item;
    const UID top = PlacingItemOf(db, item);
    if (!top.IsValid()) return kInvalidUID;
    UID spread;
    PMRect bounds;
    // Kept values spare the walk up the tree; spread and bounds are worked out here when none are
    // kept for the item.
    if (!KeptPlacingOf(db, top, &spread, &bounds)) {
        spread = PlacingSpreadOf(db, top);
        if (!spread.IsValid()) return kInvalidUID;
        bounds = SpreadBounds(db, top);
    }
    const UID page = PageUnder(db, spread, bounds);
    return page.IsValid() ? page : spread;
}

// Lists each page the item overlaps with a real area, in page order, where OwnerPage picks one.
// The bounds are those of the placing item, so a child of a group gets the pages of the whole
// group.
std::vector<UID> PagesOfItem(const IDataBase* db, UID item) {
    std::vector<UID> pages;
    const UID top = PlacingItemOf(db, item);
    UID spread;
    PMRect bounds;
    if (!KeptPlacingOf(db, top, &spread, &bounds)) {
        spread = PlacingSpreadOf(db, top);
        bounds = SpreadBounds(db, top);
    }
    if (const std::vector<KeptPage>* kept = KeptPagesOf(db, spread)) {
        for (const KeptPage& page : *kept)
            if (OverlapArea(bounds, page.bounds) > 0) pages.push_back(page.page);
    } else {
        for (UID page : PagesOf(db, spread)) {
            if (OverlapArea(bounds, SpreadBounds(db, page)) > 0) pages.push_back(page);
        }
    }
    // A line has no area and overlaps nothing; PageUnder then finds the page by its centre. An
    // item off all pages gives an empty list.
    if (pages.empty()) {
        const UID under = PageUnder(db, spread, bounds);
        if (under.IsValid()) pages.push_back(under);
    }
    return pages;
}

// ---- changes ---------------------------------------------------------------------------

void InsertChild(IDataBase* db, UID parent, UID child, int32_t index) {
    Held<HierarchyImpl> p(db, parent, IID_IHIERARCHY);
    Held<HierarchyImpl> c(db, child, IID_IHIERARCHY);
    // Both objects must have a hierarchy before either is touched, since a link set on one side
    // alone is what CheckLayoutTree rejects. The child's earlier parent is not told: callers
    // moving a child call RemoveFromParent first.
    if (!p || !c) return;
    p->InsertChild(child, index);
    c->SetParent(parent);
}

void RemoveFromParent(IDataBase* db, UID child) {
    Held<HierarchyImpl> c(db, child, IID_IHIERARCHY);
    if (!c) return;
    // The parent has to be looked up before the link is cleared in the next step. The object
    // itself stays in the database with its matrix unchanged.
    if (Held<HierarchyImpl> p(db, c->GetParentUID(), IID_IHIERARCHY); p) p->RemoveChild(child);
    c->SetParent(kInvalidUID);
}

void SetMatrix(IDataBase* db, UID item, const PMMatrix& m) {
    if (Held<ItemGeometryImpl> geometry(db, item, IID_IGEOMETRY); geometry) geometry->SetMatrix(m);
}

// The change is applied after the item's own matrix, hence in the parent's coordinates: doubling
// an item moved by (10, 0) takes its origin to (20, 0).
void ApplyInParent(IDataBase* db, UID item, const PMMatrix& m) {
    PMMatrix next = InnerToParent(db, item);
    next.PostConcat(m);
    SetMatrix(db, item, next);
}

bool Reparent(IDataBase* db, UID item, UID parent, int32_t index) {
    // Putting an item into itself or below itself would close a cycle and cut the branch off from
    // its spread, so this is refused before anything changes.
    if (item == parent || IsAncestor(db, item, parent)) return false;
    // The place on the pasteboard must be read while the old parent is still linked, and the new
    // parent's space after the insertion. An item at (100, 50) put into a group at (30, 20) gets
    // the translation (70, 30) and does not move on the pasteboard.
    const PMMatrix onPasteboard = InnerToPasteboard(db, item);
    RemoveFromParent(db, item);
    // The item has already left its old parent, so for a move within one parent the index counts
    // the siblings without it.
    InsertChild(db, parent, item, index);
    PMMatrix m = onPasteboard;
    m.PostConcat(Inverse(ParentToPasteboard(db, item)));
    SetMatrix(db, item, m);
    return true;
}

UID CreateDocumentLayer(IDataBase* db, const PMString& name, int32_t index, bool pagesLayer) {
    Held<LayerListImpl> list(db, Root(db), IID_ILAYERLIST);
    if (!list) return kInvalidUID;
    const UID layer = db->NewUID(kDocumentLayerBoss);
    Held<DocumentLayerImpl> impl(db, layer, IID_IDOCUMENTLAYER);
    if (!impl) return kInvalidUID;
    PMString plain = name;
    // The name is the user's own text and must not be looked up as a translatable string.
    plain.SetTranslatable(false);
    impl->Set(plain, true, false, true, pagesLayer);
    list->List().Insert(list.get(), layer, index);
    // The position is read back from the list rather than taken from index, so the spread layers
    // go in where the document layer really landed.
    const int32_t at = list->List().IndexOf(layer);
    std::vector<UID> spreads = Spreads(db);
    // Master spreads need a spread layer for the new document layer just as ordinary spreads do;
    // SpreadLayerFor would otherwise find none on them.
    for (UID master : MasterSpreads(db)) spreads.push_back(master);
    for (UID spread : spreads) {
        const UID spreadLayer = db->NewUID(kSpreadLayerBoss);
        Held<SpreadLayerImpl> sl(db, spreadLayer, IID_ISPREADLAYER);
        if (!sl) continue;
        sl->SetDocLayer(layer);
        InsertChild(db, spread, spreadLayer, at);
    }
    return layer;
}

UID CreateSpread(IDataBase* db, bool master, int32_t index) {
    const UID spread = db->NewUID(master ? kMasterSpreadBoss : kSpreadBoss);
    if (!spread.IsValid()) return kInvalidUID;
    // The spread layers are added in document layer order before the spread enters its list, so a
    // failure here leaves no half-built spread listed. The new spread has no pages yet; CreatePage
    // adds them.
    for (UID layer : DocLayers(db)) {
        const UID spreadLayer = db->NewUID(kSpreadLayerBoss);
        Held<SpreadLayerImpl> sl(db, spreadLayer, IID_ISPREADLAYER);
        if (!sl) return kInvalidUID;
        sl->SetDocLayer(layer);
        InsertChild(db, spread, spreadLayer, -1);
    }
    if (master) {
        Held<MasterSpreadListImpl> list(db, Root(db), IID_IMASTERSPREADLIST);
        if (list) list->List().Insert(list.get(), spread, index);
    } else {
        Held<SpreadListImpl> list(db, Root(db), IID_ISPREADLIST);
        if (list) list->List().Insert(list.get(), spread, index);
    }
    return spread;
}

UID CreatePage(IDataBase* db, UID spread, int32_t index, PMReal width, PMReal height) {
    UID pagesLayer;
    for (UID layer : SpreadLayersOf(db, spread)) {
        InterfacePtr<ISpreadLayer> sl = Query<ISpreadLayer>(db, layer);
        if (sl && sl->IsPagesLayer()) {
            pagesLayer = layer;
            break;
        }
    }
    // Checked before the page object is made, so a spread without a pages layer leaves nothing
    // behind in the database.
    if (!pagesLayer.IsValid()) return kInvalidUID;
    const UID page = db->NewUID(kPageBoss);
    Held<PageGeometryImpl> geometry(db, page, IID_IGEOMETRY);
    if (!geometry) return kInvalidUID;
    geometry->SetSize(width, height);
    InsertChild(db, pagesLayer, page, index);
    return page;
}

namespace {

// The name is compared untranslated. A document without a workspace or swatch list gives
// kInvalidUID.
UID FindSwatchNamed(const IDataBase* db, const char* name) {
    InterfacePtr<ISwatchList> list = Query<ISwatchList>(db, WorkspaceOf(db));
    return list ? list->FindSwatch(PMString(name, PMString::kNoTranslate)) : kInvalidUID;
}

}  // namespace

UID CreatePageItem(IDataBase* db, ClassID cls, UID parent, int32_t index, const PMRect& bounds,
                   IFrameContentKind::ContentKind content) {
    if (!db->IsValidUID(parent)) return kInvalidUID;
    const UID item = db->NewUID(cls);
    if (!item.IsValid()) return kInvalidUID;
    Held<ItemGeometryImpl> geometry(db, item, IID_IGEOMETRY);
    if (!geometry) return kInvalidUID;
    // Groups and anchored holders get no path rectangle, and bounds is ignored for them.
    if (cls != kGroupItemBoss && cls != kInlineBoss) geometry->SetPathRect(bounds);
    InsertChild(db, parent, item, index);
    if (Held<GraphicStyleImpl> style(db, item, IID_IGRAPHICSTYLE); style) {
        GraphicValues values = style->Values();
        // New items start with neither fill nor stroke; a caller who wants either sets it
        // afterwards.
        values.fill = values.stroke = FindSwatchNamed(db, "None");
        style->SetValues(values);
    }
    // Comes after the path rectangle and the insertion, because a new text child copies its
    // frame's box and the text hooks expect a child that hangs in the tree.
    if (Has(db, item, IID_IFRAMECONTENTKIND)) SetFrameContent(db, item, content);
    return item;
}

// Text keeps an existing text child and deletes the rest, graphic deletes the text child and keeps
// the rest, and other kinds empty the frame. Setting text on a frame that already holds text
// therefore keeps its text.
void SetFrameContent(IDataBase* db, UID frame, IFrameContentKind::ContentKind content) {
    Held<FrameContentKindImpl> kind(db, frame, IID_IFRAMECONTENTKIND);
    if (!kind) return;
    bool hasText = false;
    // Children returns a vector of its own, so DeleteTree may change the stored child list while
    // this loop runs.
    for (UID child : Children(db, frame)) {
        const bool isText = db->GetClass(child) == kMultiColumnItemBoss;
        if (isText && content == IFrameContentKind::kText) {
            hasText = true;
        } else if (isText || content != IFrameContentKind::kGraphic) {
            DeleteTree(db, child);
        }
    }
    if (content == IFrameContentKind::kText && !hasText) {
        const UID text = db->NewUID(kMultiColumnItemBoss);
        if (Held<ItemGeometryImpl> geometry(db, text, IID_IGEOMETRY); geometry) {
            geometry->SetPathRect(PathBox(db, frame));
        }
        InsertChild(db, frame, text, 0);
        // The hooks run once the text object has its box and its parent, but before the frame's
        // kind is changed below, so a hook that asks the frame still sees the old kind.
        for (const TextContentHook& hook : TextContentHooks()) hook(db, text);
    }
    kind->SetContentKind(content);
}

UID AnchorItem(IDataBase* db, UID frame, int32_t index, UID item) {
    const UID holder = db->NewUID(kInlineBoss);
    Held<InlineDataImpl> data(db, holder, IID_IINLINEDATA);
    Held<HierarchyImpl> node(db, holder, IID_IHIERARCHY);
    if (!data || !node) return kInvalidUID;
    data->SetAnchor(frame, index);
    // The holder names its frame but is no child of it.
    node->SetParent(frame);
    // An invalid item is allowed and gives an empty holder. A real one keeps its matrix, which
    // from now on counts in the holder's space instead of its old parent's.
    if (item.IsValid()) {
        RemoveFromParent(db, item);
        InsertChild(db, holder, item, 0);
    }
    return holder;
}

// Lists the root and what hangs below it: children, objects anchored in text frames, and whatever
// the hooks add. Parents come before the children they lead to. A stack replaces recursion, so
// deep trees cannot exhaust the call stack.
std::vector<UID> OwnedObjects(const IDataBase* db, UID root) {
    std::vector<UID> owned;
    std::set<uint32_t> seen;
    std::map<uint32_t, std::vector<UID>> anchored;
    bool anchoredRead = false;
    std::vector<UID> pending{root};
    while (!pending.empty()) {
        const UID uid = pending.back();
        pending.pop_back();
        // Skips dead UIDs, which hooks may name, and objects met before; the latter also ends the
        // walk on a cycle.
        if (!db->IsValidUID(uid) || !seen.insert(uid.Get()).second) continue;
        owned.push_back(uid);
        std::vector<UID> more = Children(db, uid);
        // Only text frames anchor objects; looking them up reads the whole
        // database, so it is done once and only when needed.
        InterfacePtr<IFrameContentKind> kind = Query<IFrameContentKind>(db, uid);
        if (kind && kind->GetContentKind() == IFrameContentKind::kText) {
            if (!anchoredRead) {
                anchored = AnchoredObjectsByFrame(db);
                anchoredRead = true;
            }
            auto it = anchored.find(uid.Get());
            if (it != anchored.end()) more.insert(more.end(), it->second.begin(), it->second.end());
        }
        for (const OwnedObjectsHook& hook : OwnedHooks()) hook(db, uid, &more);
        // Reversed so that the first child is taken next: the order is the
        // tree's, depth first.
        pending.insert(pending.end(), more.rbegin(), more.rend());
    }
    return owned;
}

void DeleteTree(IDataBase* db, UID root) {
    if (!db->IsValidUID(root)) return;
    // The owned objects and the spread are found through the tree's links, so both must be read
    // before RemoveFromParent cuts the root off.
    const std::vector<UID> owned = OwnedObjects(db, root);
    const UID spread = SpreadOf(db, root);
    RemoveFromParent(db, root);
    // Overrides that name a deleted copy, or a deleted master item, go too.
    std::vector<UID> pages = PagesOf(db, spread);
    // A master item can be overridden on any page of the document, while a copy is recorded on a
    // page of its own spread; hence the wider search for masters.
    if (IsMasterSpread(db, spread)) pages = DocumentPages(db);
    for (UID page : pages) {
        Held<PageMasterImpl> master(db, page, IID_IPAGEMASTER);
        if (!master) continue;
        for (UID uid : owned) master->ForgetCopy(uid);
        if (IsMasterSpread(db, spread)) {
            std::vector<std::pair<UID, UID>> kept;
            // The surviving entries are copied out before the list is cleared. With overrides of
            // m1 and m2 and m1 deleted, the m2 entry alone is put back. The page's copy of m1 is
            // not among the owned objects and stays as an item.
            for (const auto& entry : master->Overrides()) {
                if (std::find(owned.begin(), owned.end(), entry.first) == owned.end()) kept.push_back(entry);
            }
            if (kept.size() != master->Overrides().size()) {
                master->ClearOverrides();
                for (const auto& [item, copy] : kept) master->AddOverride(item, copy);
            }
        }
    }
    // The objects go last, as the class of the spread and the override lists are still read above.
    for (UID uid : owned) db->DeleteUID(uid);
}

std::vector<UID> CopyTrees(IDataBase* src, const std::vector<UID>& roots, IDataBase* dst, UID parent, int32_t index,
                           const PMMatrix& extra, std::string* error) {
    return CopyTrees(src, roots, dst, parent, index, std::vector<PMMatrix>(roots.size(), extra), error);
}

std::vector<UID> CopyTrees(IDataBase* src, const std::vector<UID>& roots, IDataBase* dst, UID parent, int32_t index,
                           const std::vector<PMMatrix>& extras, std::string* error) {
    return CopyTrees(src, roots, dst, std::vector<UID>(roots.size(), parent), index, extras, error);
}

// Makes empty copies of all objects first, then fills them, then hangs each root's copy in its new
// parent and lets the hooks finish. Returns one copy for each root in the order given, or nothing
// with error set. An invalid parent means next to the original, which presumes that both databases
// are the same.
std::vector<UID> CopyTrees(IDataBase* src, const std::vector<UID>& roots, IDataBase* dst,
                           const std::vector<UID>& parents, int32_t index, const std::vector<PMMatrix>& extras,
                           std::string* error) {
    Database* from = Database::From(src);
    Database* to = Database::From(dst);
    if (!from || !to) {
        if (error) *error = "the documents are not open";
        return {};
    }
    if (extras.size() != roots.size() || parents.size() != roots.size()) {
        if (error) *error = "each copy needs its own placement";
        return {};
    }
    std::vector<UID> objects;
    std::set<uint32_t> seen;
    auto take = [&](UID root) {
        for (UID uid : OwnedObjects(src, root)) {
            // A root that lies inside another root's tree is gathered once, so both lead to the
            // same copy.
            if (seen.insert(uid.Get()).second) objects.push_back(uid);
        }
    };
    for (UID root : roots) take(root);
    // What the copies carry beyond what they own (a story their frames
    // share with frames left behind), until nothing more is added.
    for (std::size_t looked = 0; looked < objects.size();) {
        // Each round shows the hooks just the objects added since the last one. The batch is a
        // copy because take below makes objects grow, which would invalidate iterators into it.
        const std::vector<UID> batch(objects.begin() + static_cast<std::ptrdiff_t>(looked), objects.end());
        looked = objects.size();
        std::vector<UID> more;
        for (const CopyHook& hook : CopyHooks()) {
            if (hook.extend) hook.extend(src, batch, &more);
        }
        for (UID uid : more) {
            if (!seen.count(uid.Get())) take(uid);
        }
    }
    std::map<uint32_t, UID> copies;
    for (UID uid : objects) {
        // All copies must exist before the first is filled: parents and children name each other,
        // so in no order could each reference find its copy ready.
        const UID copy = to->NewUID(from->GetClass(uid));
        if (!copy.IsValid()) {
            if (error) *error = "an object of class " + std::to_string(from->GetClass(uid).Get()) + " cannot be made";
            return {};
        }
        copies[uid.Get()] = copy;
    }
    std::map<uint32_t, UID> foreign;
    // Translates a reference inside a copied object. Copied objects lead to their copies; within
    // one database other references stay as they are; across databases the first hook with an
    // answer decides. Without an answer the reference becomes invalid, and either result is
    // remembered, so the hooks are asked once per object.
    const std::function<UID(UID)> map = [&](UID uid) -> UID {
        if (auto it = copies.find(uid.Get()); it != copies.end()) return it->second;
        if (src == dst) return uid;
        if (auto it = foreign.find(uid.Get()); it != foreign.end()) return it->second;
        UID resolved;
        for (const ForeignReferenceHook& hook : ForeignHooks()) {
            if (auto answer = hook(src, uid, dst)) {
                resolved = *answer;
                break;
            }
        }
        foreign[uid.Get()] = resolved;
        return resolved;
    };
    // Where each root lay, before anything moves.
    std::vector<PMMatrix> placed;
    for (UID root : roots) placed.push_back(InnerToSpread(src, root));
    for (UID uid : objects) {
        if (!to->FillFrom(copies[uid.Get()], from->Capture(uid), map, error)) return {};
    }
    std::vector<UID> result;
    int32_t at = index;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const UID root = roots[i];
        const UID copy = copies[root.Get()];
        result.push_back(copy);
        // The parent link was copied and translated like any other reference, so it may name a
        // parent that does not hold this copy as a child.
        if (Held<HierarchyImpl> node(dst, copy, IID_IHIERARCHY); node) node->SetParent(kInvalidUID);
        // Copied spreads are left out of both spread lists; the caller has to insert them.
        if (IsSpread(src, root)) continue;
        if (const UID parent = parents[i]; parent.IsValid()) {
            // Consecutive from `index` while the parent stays the same.
            if (i > 0 && parents[i - 1] != parent) at = index;
            InsertChild(dst, parent, copy, at);
            // A negative index is passed on unchanged each time. With index 3, two roots going to
            // one parent land at 3 and 4.
            if (at >= 0) ++at;
        } else {
            const UID original = Parent(src, root);
            Held<HierarchyImpl> p(dst, original, IID_IHIERARCHY);
            if (!p) continue;
            const auto& stored = p->Children();
            auto it = std::find(stored.begin(), stored.end(), root);
            // The position comes from the stored list, not from Children, because InsertChild
            // counts in the stored list, dead entries included. An original at 2 gets its copy at
            // 3, just in front of it.
            InsertChild(dst, original, copy, it == stored.end() ? -1 : static_cast<int32_t>(it - stored.begin()) + 1);
        }
        // Keeps the place the root had in its spread, then applies the extra matrix in the new
        // parent's coordinates. A root at 40 copied into a group at 15 with an extra shift of 10
        // gets 40 - 15 + 10 = 35.
        PMMatrix m = placed[i];
        m.PostConcat(Inverse(InnerToSpread(dst, Parent(dst, copy))));
        m.PostConcat(extras[i]);
        SetMatrix(dst, copy, m);
    }
    // Unlike map, this answers kInvalidUID for an object that was not copied, so a finish hook can
    // tell copies from references left alone.
    const std::function<UID(UID)> copyOf = [&copies](UID uid) {
        auto it = copies.find(uid.Get());
        return it == copies.end() ? kInvalidUID : it->second;
    };
    for (const CopyHook& hook : CopyHooks()) {
        if (hook.finish && !hook.finish(src, dst, objects, copyOf, error)) return {};
    }
    return result;
}

// Checks that the lists name spreads, that each object is reached once and that a child's parent
// link agrees with the list holding it. It stops at the first failure and puts the reason in
// error, which may be null. Children drops dead entries, so these are not reported.
bool CheckLayoutTree(const IDataBase* db, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    std::vector<std::pair<UID, int>> pending;
    std::vector<UID> roots = Spreads(db);
    for (UID master : MasterSpreads(db)) roots.push_back(master);
    for (UID root : roots) {
        if (!IsSpread(db, root)) return fail("its spread list names object " + std::to_string(root.Get()) + ", no spread");
        pending.emplace_back(root, 0);
    }
    // The anchored objects hang below their frames without being children.
    if (const Database* d = Database::From(db)) {
        for (UID uid : d->UIDs()) {
            // An anchored object starts a walk of its own. Were one also in some child list, it
            // would be met twice and fail the check.
            if (d->GetClass(uid) == kInlineBoss) pending.emplace_back(uid, 0);
        }
    }
    std::set<uint32_t> seen;
    while (!pending.empty()) {
        const auto [uid, depth] = pending.back();
        pending.pop_back();
        // Stops on a cycle as well as on an object held by two parents or a spread listed twice.
        if (!seen.insert(uid.Get()).second) return fail("object " + std::to_string(uid.Get()) + " lies in the layout twice");
        if (depth > kMaxDepth) return fail("its layout is nested too deep");
        for (UID child : Children(db, uid)) {
            if (Parent(db, child) != uid) {
                return fail("object " + std::to_string(child.Get()) + " names another parent than the one that holds it");
            }
            pending.emplace_back(child, depth + 1);
        }
    }
    return true;
}

// Hooks run in the order they were added and stay for the life of the program. For foreign
// references the order decides, since the first answer wins.
void AddOwnedObjectsHook(OwnedObjectsHook hook) { OwnedHooks().push_back(std::move(hook)); }
void AddForeignReferenceHook(ForeignReferenceHook hook) { ForeignHooks().push_back(std::move(hook)); }
void AddTextContentHook(TextContentHook hook) { TextContentHooks().push_back(std::move(hook)); }
void AddCopyHook(CopyHook hook) { CopyHooks().push_back(std::move(hook)); }

}  // namespace host::layout
