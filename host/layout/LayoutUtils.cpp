// The layout utilities on the session: item kinds, owner pages, spreads,
// bounds, transforms, item lists, locks, anchors, layers, masters, and the
// stacking order.
#include <algorithm>
#include <cmath>

#include "Arranger.h"
#include "CmdUtils.h"
#include "CommandSupport.h"
#include "IAnchorUtils.h"
#include "IAnchoredGroupUtils.h"
#include "IAnchoredObjectUtils.h"
#include "IBoolData.h"
#include "IBoundsUtils.h"
#include "IGeometryPrefs.h"
#include "IItemLockUtils.h"
#include "ILayerUtils.h"
#include "IMasterSpreadUtils.h"
#include "IOverrideMasterCmdData.h"
#include "IOwnerPageUtils.h"
#include "IPageItemListUtils.h"
#include "IPageItemTypeUtils.h"
#include "IRectData.h"
#include "ISpread.h"
#include "ISpreadUtils.h"
#include "ITransform.h"
#include "ITransformCmdData.h"
#include "ITransformUtils.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host::layout {
namespace {

// Answers questions about layout items and starts the commands that change them, through a set of
// interface implementations registered at the end. A query takes a UIDRef or a list, usually
// checks with Live that the object exists, and then walks the tree with the layout model's
// functions. A change to items is not made here: a command is created, given its data and its item
// list, and processed. Of these classes only the geometry preference holds a value of its own,
// which is saved with its object; the others read the database afresh on each call. The Arranger
// functions at the end rest on one shared back-to-front sort.
bool Live(const UIDRef& ref) { return ref.ExistsInDB(); }

bool IsFrame(const UIDRef& item) { return Live(item) && item.GetDataBase()->GetClass(item.GetUID()) == kSplineItemBoss; }

// Looks only at the direct children of the frame and does not test that the frame exists, so
// callers run IsFrame first.
bool HoldsText(const UIDRef& frame) {
    return FirstChildOfClass(frame.GetDataBase(), frame.GetUID(), kMultiColumnItemBoss).IsValid();
}

// Tells placed content (image, PDF, EPS) from the frame around it. The database is used unchecked,
// so it must not be null.
bool IsPlaced(const IDataBase* db, UID uid) {
    const ClassID cls = db->GetClass(uid);
    return cls == kImageItemBoss || cls == kPDFItemBoss || cls == kEPSItemBoss;
}

class PageItemTypeUtils : public CPMUnknown<IPageItemTypeUtils> {
public:
    using CPMUnknown::CPMUnknown;

    bool IsGroup(const UIDRef& item) const override {
        return Live(item) && item.GetDataBase()->GetClass(item.GetUID()) == kGroupItemBoss;
    }
    // The order matters: IsFrame proves that the object exists before HoldsText reads its
    // children.
    bool IsTextFrame(const UIDRef& item) const override { return IsFrame(item) && HoldsText(item); }
    // Accepts either end of the pair: the multi-column text item itself, or the frame that holds
    // one.
    bool HasTextContent(const UIDRef& item) const override {
        if (!Live(item)) return false;
        if (item.GetDataBase()->GetClass(item.GetUID()) == kMultiColumnItemBoss) return true;
        return IsTextFrame(item);
    }
    // True for the placed content itself and for a frame with such content directly inside. An
    // image deeper down, say in a group within the frame, does not count, because only direct
    // children are tested.
    bool IsGraphicItem(const UIDRef& item) const override {
        if (!Live(item)) return false;
        const IDataBase* db = item.GetDataBase();
        if (IsPlaced(db, item.GetUID())) return true;
        if (!IsFrame(item)) return false;
        for (UID child : Children(db, item.GetUID())) {
            if (IsPlaced(db, child)) return true;
        }
        return false;
    }
    // Means only that no text item is present, so an empty frame passes this test and IsEmptyFrame
    // as well. Ask IsGraphicItem to learn whether something is placed.
    bool IsGraphicFrame(const UIDRef& item) const override { return IsFrame(item) && !HoldsText(item); }
    bool IsEmptyFrame(const UIDRef& item) const override {
        return IsFrame(item) && Children(item.GetDataBase(), item.GetUID()).empty();
    }
    // Only the item directly below the kInlineBoss holder qualifies; a member of an anchored group
    // has the group as its parent and answers false.
    bool IsAnchoredItem(const UIDRef& item) const override {
        return Live(item) && item.GetDataBase()->GetClass(Parent(item.GetDataBase(), item.GetUID())) == kInlineBoss;
    }
    // This is about the holder object, where IsAnchoredItem is about the item inside it.
    bool IsInlineItem(const UIDRef& item) const override {
        return Live(item) && item.GetDataBase()->GetClass(item.GetUID()) == kInlineBoss;
    }
    bool IsTextOnPath(const UIDRef&) const override { return false; }
    bool AreSiblings(const UIDRef& a, const UIDRef& b) const override {
        if (!Live(a) || !Live(b) || a.GetDataBase() != b.GetDataBase()) return false;
        const UID pa = Parent(a.GetDataBase(), a.GetUID());
        // Without the validity test two objects with no parent would compare equal and pass for
        // siblings.
        return pa.IsValid() && pa == Parent(b.GetDataBase(), b.GetUID());
    }
};

class OwnerPageUtils : public CPMUnknown<IOwnerPageUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // The answer may be a spread instead of a page, for an item on the pasteboard; IsItemOnPage
    // and IsItemOnPasteboard tell the two apart by its class.
    UID GetOwnerPageUID(const UIDRef& item) const override {
        return Live(item) ? OwnerPage(item.GetDataBase(), item.GetUID()) : kInvalidUID;
    }
    bool IsMasterPage(const UIDRef& page) const override {
        return Live(page) && IsPage(page.GetDataBase(), page.GetUID()) &&
               IsMasterSpread(page.GetDataBase(), SpreadOf(page.GetDataBase(), page.GetUID()));
    }
    bool IsItemOnPage(const UIDRef& item) const override { return IsPage(item.GetDataBase(), GetOwnerPageUID(item)); }
    bool IsItemOnPasteboard(const UIDRef& item) const override {
        return IsSpread(item.GetDataBase(), GetOwnerPageUID(item));
    }
    // Finds a page by subtracting the page count of each spread in turn. With spreads of 1, 2 and
    // 2 pages, index 4 leaves 3 after the first and 1 after the second, which is below 2: spread
    // index 2, page 1 in it. Both outputs may be null, and they stay -1 when the index is negative
    // or past the last page.
    bool GetPageByIndex(IDataBase* db, int32_t pageIndex, int32_t* spreadIndex, int32_t* pageInSpread) const override {
        if (spreadIndex) *spreadIndex = -1;
        if (pageInSpread) *pageInSpread = -1;
        if (!IsLiveDataBase(db) || pageIndex < 0) return false;
        int32_t remaining = pageIndex;
        const std::vector<UID> spreads = Spreads(db);
        for (std::size_t s = 0; s < spreads.size(); ++s) {
            const auto count = static_cast<int32_t>(PagesOf(db, spreads[s]).size());
            if (remaining < count) {
                if (spreadIndex) *spreadIndex = static_cast<int32_t>(s);
                if (pageInSpread) *pageInSpread = remaining;
                return true;
            }
            remaining -= count;
        }
        return false;
    }
};

class SpreadUtils : public CPMUnknown<ISpreadUtils> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetSpreadUID(const UIDRef& item) const override {
        return Live(item) ? SpreadOf(item.GetDataBase(), item.GetUID()) : kInvalidUID;
    }
    ISpread* QuerySpread(const UIDRef& item) const override {
        // forget() passes the reference on to the caller, who must release it; otherwise the smart
        // pointer would drop it on return. The result is null when the item lies in no spread.
        return Query<ISpread>(item.GetDataBase(), GetSpreadUID(item)).forget();
    }
};

class BoundsUtils : public CPMUnknown<IBoundsUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Both kinds come out in connection with the item's spread: its own path bounds in spread
    // coordinates, or the path box of the spread itself. The output is emptied first, so a false
    // answer leaves no stale rectangle, and it may be null when only the answer counts.
    bool GetBounds(const UIDRef& item, int32_t kind, PMRect* out) const override {
        if (out) *out = PMRect();
        if (!Live(item)) return false;
        const IDataBase* db = item.GetDataBase();
        const UID spread = SpreadOf(db, item.GetUID());
        // Needed for both kinds: an object outside every spread has no spread coordinates to be
        // measured in.
        if (!spread.IsValid()) return false;
        PMRect r;
        if (kind == kItemBounds) r = SpreadBounds(db, item.GetUID());
        else if (kind == kSpreadBounds) r = PathBox(db, spread);
        else return false;
        if (out) *out = r;
        return true;
    }
};

// Lets a command that could not be created count as a failure like one that failed while running.
int32_t Process(ICommand* cmd) { return cmd ? CmdUtils::ProcessCommand(cmd) : kFailure; }

class TransformUtils : public CPMUnknown<ITransformUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // 0 stands both for an item that is not turned and for an object without a transform.
    PMReal GetRotationAngle(const UIDRef& item) const override {
        InterfacePtr<ITransform> transform = Query<ITransform>(item.GetDataBase(), item.GetUID());
        return transform ? transform->GetRotationAngle() : 0;
    }
    // Builds one matrix from inner space to the wanted space and takes the box once, at the end.
    // Taking a box first and mapping that box again could enlarge the result for a turned item.
    PMRect GetItemBounds(const UIDRef& item, CoordinateSpace space, const PMMatrix& extra) const override {
        const IDataBase* db = item.GetDataBase();
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, item.GetUID());
        if (!geometry) return PMRect();
        // Starts as the identity, so kInner needs no work and gives the box under `extra` alone.
        PMMatrix m;
        switch (space) {
            case CoordinateSpace::kInner: break;
            case CoordinateSpace::kParent: m = geometry->GetInnerToParentMatrix(); break;
            case CoordinateSpace::kSpread: m = geometry->GetInnerToSpreadMatrix(); break;
            case CoordinateSpace::kPasteboard: m = geometry->GetInnerToPasteboardMatrix(); break;
            case CoordinateSpace::kPage: {
                m = geometry->GetInnerToSpreadMatrix();
                const UID page = OwnerPage(db, item.GetUID());
                // Goes up to the spread and back down into the page. If the page's origin lies at
                // x = 612 in the spread, a point at x = 700 becomes 88. An item whose owner is the
                // spread has no page to go down into, so its box stays in spread coordinates.
                if (IsPage(db, page)) m.PostConcat(Inverse(InnerToSpread(db, page)));
                break;
            }
        }
        // Applied last, so `extra` is expressed in the target space, not in the item's inner
        // space.
        m.PostConcat(extra);
        return geometry->GetBBox(m);
    }
    // All items go into a single command with one matrix, and `space` says in which coordinates
    // that matrix is meant. RotateItems and MoveItems end here too.
    int32_t TransformItems(const UIDList& items, const PMMatrix& m, CoordinateSpace space) override {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTransformPageItemsCmdBoss));
        InterfacePtr<ITransformCmdData> data(cmd, IID_ITRANSFORMCMDDATA);
        if (!cmd || !data) return kFailure;
        data->Set(m, space);
        cmd->SetItemList(items);
        return Process(cmd);
    }
    // Moves the pivot to the origin, turns, and moves it back, in that order. With 90 degrees
    // about (10, 0), the point (20, 0) goes to (10, 0), then (0, 10), then (10, 10), while the
    // pivot itself stays put. Swapping the steps would turn the items about the pasteboard's
    // origin.
    int32_t RotateItems(const UIDList& items, PMReal degrees, const PMPoint& pivot) override {
        // std::cos and std::sin take radians.
        const PMReal r = degrees * M_PI / 180;
        PMMatrix m(1, 0, 0, 1, -pivot.X(), -pivot.Y());
        m.PostConcat(PMMatrix(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0));
        m.PostConcat(PMMatrix(1, 0, 0, 1, pivot.X(), pivot.Y()));
        return TransformItems(items, m, CoordinateSpace::kPasteboard);
    }
    // The offset is in pasteboard units, so it does not depend on how the items' parents are
    // turned or scaled.
    int32_t MoveItems(const UIDList& items, const PMPoint& by) override {
        return TransformItems(items, PMMatrix(1, 0, 0, 1, by.X(), by.Y()), CoordinateSpace::kPasteboard);
    }
    bool CanClearTransformation(const UIDRef& item) const override {
        Held<ItemGeometryImpl> geometry(item.GetDataBase(), item.GetUID(), IID_IGEOMETRY);
        // The geometry test comes first because the matrix is read through it. A plain offset
        // already counts as a transformation, since any matrix other than the default one passes;
        // a locked item never does.
        return geometry && IsPageItem(item.GetDataBase(), item.GetUID()) &&
               !(geometry->GetInnerToParentMatrix() == PMMatrix()) && !IsItemLocked(item.GetDataBase(), item.GetUID());
    }
    // The list goes to the command as it is: CanClearTransformation is not asked here, so a caller
    // that wants only suitable items must filter them beforehand.
    int32_t ClearTransformation(const UIDList& items) override {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kClearTransformCmdBoss));
        if (!cmd) return kFailure;
        cmd->SetItemList(items);
        return Process(cmd);
    }
    int32_t SetItemBounds(const UIDRef& item, const PMRect& bounds) override {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetItemBoundsCmdBoss));
        InterfacePtr<IRectData> data(cmd, IID_IRECTDATA);
        if (!cmd || !data) return kFailure;
        data->Set(bounds);
        cmd->SetItemList(UIDList(item));
        return Process(cmd);
    }
};

class PageItemListUtils : public CPMUnknown<IPageItemListUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Removes the nested items from a copy and compares the lengths, so the caller's list stays as
    // it was.
    bool HasNestedItems(const UIDList& items) const override {
        UIDList copy = items;
        RemoveNestedItems(&copy);
        return copy.Length() != items.Length();
    }
    // Keeps the outermost items in their given order. For a group, its child and an unrelated
    // frame, the group and the frame remain. The ancestor test sees all levels, so a grandchild
    // goes even when the level between is not listed. Each item is compared with every other, so
    // the cost grows with the square of the length.
    void RemoveNestedItems(UIDList* items) const override {
        if (!items) return;
        const IDataBase* db = items->GetDataBase();
        // Collected apart, because the loops below still walk the original list.
        UIDList kept(items->GetDataBase());
        for (UID uid : *items) {
            bool nested = false;
            for (UID other : *items) {
                // An item listed twice is not nested in itself, so both entries stay.
                if (other != uid && IsAncestor(db, other, uid)) nested = true;
            }
            if (!nested) kept.Append(uid);
        }
        *items = kept;
    }
    bool CanGroup(const UIDList& items) const override {
        std::vector<UID> members;
        // The qualified name is needed: inside the class, CanGroup alone would find this member
        // and hide the namespace's function. The members it collects are not used, only its
        // verdict.
        return layout::CanGroup(items, &members);
    }
};

class ItemLockUtils : public CPMUnknown<IItemLockUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool IsLocked(const UIDRef& item) const override { return Live(item) && IsItemLocked(item.GetDataBase(), item.GetUID()); }
    bool IsHidden(const UIDRef& item) const override { return Live(item) && IsItemHidden(item.GetDataBase(), item.GetUID()); }
    // Locking and unlocking are the same command; the flag in its data decides which.
    int32_t SetLocked(const UIDList& items, bool locked) override {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLockPositionCmdBoss));
        InterfacePtr<IBoolData> data(cmd, IID_IBOOLDATA);
        if (!cmd || !data) return kFailure;
        data->Set(locked);
        cmd->SetItemList(items);
        return Process(cmd);
    }
};

class AnchorUtils : public CPMUnknown<IAnchorUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Goes up one level only, from the item to its holder, and reads the frame there. An item
    // inside an anchored group therefore gets the null reference, as its parent is the group.
    UIDRef GetAnchoringItem(const UIDRef& item) const override {
        if (!Live(item)) return UIDRef::gNull;
        IDataBase* db = item.GetDataBase();
        const UID holder = Parent(db, item.GetUID());
        InterfacePtr<IInlineData> data = Query<IInlineData>(db, holder);
        // The holder stores the frame as a bare UID, so it is checked against the database before
        // it is handed out.
        if (!data || !db->IsValidUID(data->GetAnchorFrameUID())) return UIDRef::gNull;
        return UIDRef(db, data->GetAnchorFrameUID());
    }
};

class AnchoredObjectUtils : public CPMUnknown<IAnchoredObjectUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Unlike GetAnchoringItem this takes a hierarchy node, which may be the holder itself or the
    // item directly inside it.
    UIDRef GetAnchorFrame(const IHierarchy* node) const override {
        if (!node) return UIDRef::gNull;
        IDataBase* db = ::GetDataBase(node);
        UID holder = ::GetUID(node);
        // A node that is already the holder must not be climbed from, or its own anchor data would
        // be missed.
        if (db && db->GetClass(holder) != kInlineBoss) holder = Parent(db, holder);
        InterfacePtr<IInlineData> data = Query<IInlineData>(db, holder);
        if (!data || !db->IsValidUID(data->GetAnchorFrameUID())) return UIDRef::gNull;
        return UIDRef(db, data->GetAnchorFrameUID());
    }
};

class AnchoredGroupUtils : public CPMUnknown<IAnchoredGroupUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Lists groups that sit directly in a holder; groups nested inside those are not listed. The
    // order is by frame UID, then by anchor index. The lookup reads every object of the database,
    // so avoid calling it in a loop.
    void GetAnchoredGroups(IDataBase* db, UIDList* groups) const override {
        if (!groups) return;
        *groups = UIDList(db);
        if (!IsLiveDataBase(db)) return;
        for (const auto& [frame, holders] : AnchoredObjectsByFrame(db))
            for (UID holder : holders)
                for (UID item : Children(db, holder))
                    if (db->GetClass(item) == kGroupItemBoss) groups->Append(item);
    }
};

class LayerUtils : public CPMUnknown<ILayerUtils> {
public:
    using CPMUnknown::CPMUnknown;
    // Takes two steps, from the item to its spread layer and from there to the document layer,
    // because items hang on a spread's own layer objects.
    UID GetItemLayerUID(const UIDRef& item) const override {
        return Live(item) ? DocLayerOf(item.GetDataBase(), SpreadLayerOf(item.GetDataBase(), item.GetUID())) : kInvalidUID;
    }
    UID GetSpreadLayerUID(const UIDRef& spread, UID docLayer) const override {
        return Live(spread) ? SpreadLayerFor(spread.GetDataBase(), spread.GetUID(), docLayer) : kInvalidUID;
    }
    // The active layer is a document layer; this finds its counterpart on the given spread.
    UID GetActiveSpreadLayerUID(const UIDRef& spread) const override {
        return Live(spread) ? SpreadLayerFor(spread.GetDataBase(), spread.GetUID(), ActiveLayer(spread.GetDataBase()))
                            : kInvalidUID;
    }
    // Both flags are required, and an item without a layer, such as one that does not exist, is
    // not output.
    bool IsOnOutputLayer(const UIDRef& item) const override {
        InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(item.GetDataBase(), GetItemLayerUID(item));
        return layer && layer->IsVisible() && layer->IsPrintable();
    }
};

// kInvalidUID covers both a master based on nothing and an object that is no master; either ends
// the walk in BaseChain.
UID BaseOf(const IDataBase* db, UID master) {
    InterfacePtr<IMasterSpread> naming = Query<IMasterSpread>(db, master);
    return naming ? naming->GetBasedOnUID() : kInvalidUID;
}

// The masters `master` is based on, nearest first; a loop read from a file
// ends the chain.
std::vector<UID> BaseChain(const IDataBase* db, UID master) {
    std::vector<UID> chain;
    // The loop condition stops a chain that returns to its start, which also keeps `master` out of
    // its own chain.
    for (UID m = BaseOf(db, master); m.IsValid() && m != master; m = BaseOf(db, m)) {
        // Stops a loop that does not pass through the start. If A is based on B, B on C and C on
        // B, the chain is B, C, and the second B ends it; the loop condition alone would go round
        // for ever.
        if (std::find(chain.begin(), chain.end(), m) != chain.end()) break;
        chain.push_back(m);
    }
    return chain;
}

class MasterSpreadUtils : public CPMUnknown<IMasterSpreadUtils> {
public:
    using CPMUnknown::CPMUnknown;

    void GetOrderedMasterList(IDataBase* db, UIDList* out) const override {
        if (!out) return;
        *out = UIDList(db);
        std::vector<UID> masters = MasterSpreads(db);
        // Deeper masters (based on more) first: each before its bases.
        std::stable_sort(masters.begin(), masters.end(), [&](UID a, UID b) {
            // If A is based on B and B on C, the chain lengths are 2, 1 and 0, which gives A, B,
            // C. Masters of equal depth keep the document's order because the sort is stable.
            return BaseChain(db, a).size() > BaseChain(db, b).size();
        });
        for (UID m : masters) out->Append(m);
    }
    // Covers indirect bases as well. A master is not based on itself, as its chain leaves it out.
    bool IsBasedOn(const UIDRef& master, UID base) const override {
        if (!Live(master)) return false;
        const std::vector<UID> chain = BaseChain(master.GetDataBase(), master.GetUID());
        return std::find(chain.begin(), chain.end(), base) != chain.end();
    }
    // Counts document pages to which this very master is applied. Pages that show it only through
    // a master based on it are not counted.
    int32_t CountPagesUsing(const UIDRef& master) const override {
        int32_t count = 0;
        for (UID page : DocumentPages(master.GetDataBase())) {
            InterfacePtr<IPageMaster> applied = Query<IPageMaster>(master.GetDataBase(), page);
            if (applied && applied->GetMasterSpreadUID() == master.GetUID()) ++count;
        }
        return count;
    }
    // Lists the bases only, nearest first; masters that are based on this one are not included.
    void GetRelatedMasters(IDataBase* db, UID master, UIDList* out) const override {
        if (!out) return;
        *out = UIDList(db);
        for (UID m : BaseChain(db, master)) out->Append(m);
    }
    // Hidden means that the item does not show on this page. Each test rules out one reason in
    // turn: no such item, no master applied, a master the page does not use, a different page of
    // that master, and last an override. Whatever cannot be settled counts as hidden.
    bool IsMasterItemHidden(const UIDRef& item, UID page) const override {
        IDataBase* db = item.GetDataBase();
        if (!Live(item)) return true;
        InterfacePtr<IPageMaster> applied = Query<IPageMaster>(db, page);
        const UID itemMaster = SpreadOf(db, item.GetUID());
        if (!applied || !IsMasterSpread(db, itemMaster)) return true;
        const UID pageMaster = applied->GetMasterSpreadUID();
        if (!pageMaster.IsValid()) return true;
        // The page shows the items of its own master and of each base of it, so an item from any
        // of these spreads may appear.
        std::vector<UID> shown = BaseChain(db, pageMaster);
        shown.insert(shown.begin(), pageMaster);
        if (std::find(shown.begin(), shown.end(), itemMaster) == shown.end()) return true;
        const std::vector<UID> masterPages = PagesOf(db, itemMaster);
        // Must come before the modulo below, which would otherwise divide by zero.
        if (masterPages.empty()) return true;
        // The index wraps round, because a base master may have fewer pages than the index
        // reaches. With 2 pages, index 3 gives page 1; a negative index counts as 0.
        const UID masterPage =
            masterPages[static_cast<std::size_t>(std::max(0, applied->GetMasterPageIndex())) % masterPages.size()];
        // An item may lie across two master pages, so it shows on a page made from either of them.
        // One that overlaps neither is hidden.
        const std::vector<UID> on = PagesOfItem(db, item.GetUID());
        if (std::find(on.begin(), on.end(), masterPage) == on.end()) return true;
        // Overrides are looked up by top-level item, so an item inside a group is hidden together
        // with the whole group.
        return applied->IsOverridden(TopLevelItemOf(db, item.GetUID()));
    }
    // Only prepares the command. The caller receives it with its reference and has to process and
    // release it; null means that it could not be created.
    ICommand* CreateOverrideCommand(const UIDList& pages, bool onlyDirect, int32_t options) const override {
        ICommand* cmd = CmdUtils::CreateCommand(kOverrideMasterItemsCmdBoss);
        if (!cmd) return nullptr;
        InterfacePtr<IOverrideMasterCmdData> data(cmd, IID_IOVERRIDEMASTERCMDDATA);
        if (data) data->Set(onlyDirect, options);
        cmd->SetItemList(pages);
        return cmd;
    }
};

// Stores whether bounds are preferred by path or by stroke. The value is always one of these two,
// as both the setter and the reader enforce it.
class GeometryPrefsImpl : public CPMUnknown<IGeometryPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    BoundsKind GetPreferredBounds() const override { return kind_; }
    void SetPreferredBounds(BoundsKind kind) override {
        // Returns early for the value already set, so that the object is not marked as changed for
        // nothing, and for a value that is neither kind.
        if (kind == kind_ || (kind != BoundsKind::kPath && kind != BoundsKind::kStroke)) return;
        // Comes before the assignment, so that the change is announced while the old value is
        // still in place.
        PreDirty(this);
        kind_ = kind;
    }
    // One routine both writes and reads, so the order of the transfers is the stored format. When
    // the version check fails, the current value stays.
    void ReadWrite(IPMStream* s, ImplementationID) {
        if (!XferVersion(s, 1)) return;
        int32_t kind = static_cast<int32_t>(kind_);
        s->XferInt32(kind);
        // When reading, anything but the stroke value becomes kPath, so an unknown number in the
        // stream cannot produce an invalid kind.
        if (s->IsReading()) kind_ = kind == static_cast<int32_t>(BoundsKind::kStroke) ? BoundsKind::kStroke : BoundsKind::kPath;
    }

private:
    BoundsKind kind_ = BoundsKind::kPath;
};

REGISTER_IMPLEMENTATION(PageItemTypeUtils, kPageItemTypeUtilsImpl.Get());
REGISTER_IMPLEMENTATION(OwnerPageUtils, kOwnerPageUtilsImpl.Get());
REGISTER_IMPLEMENTATION(SpreadUtils, kSpreadUtilsImpl.Get());
REGISTER_IMPLEMENTATION(BoundsUtils, kBoundsUtilsImpl.Get());
REGISTER_IMPLEMENTATION(TransformUtils, kTransformUtilsImpl.Get());
REGISTER_IMPLEMENTATION(PageItemListUtils, kPageItemListUtilsImpl.Get());
REGISTER_IMPLEMENTATION(ItemLockUtils, kItemLockUtilsImpl.Get());
REGISTER_IMPLEMENTATION(AnchoredGroupUtils, kAnchoredGroupUtilsImpl.Get());
REGISTER_IMPLEMENTATION(AnchorUtils, kAnchorUtilsImpl.Get());
REGISTER_IMPLEMENTATION(AnchoredObjectUtils, kAnchoredObjectUtilsImpl.Get());
REGISTER_IMPLEMENTATION(LayerUtils, kLayerUtilsImpl.Get());
REGISTER_IMPLEMENTATION(MasterSpreadUtils, kMasterSpreadUtilsImpl.Get());
// Registered as persistent, unlike the classes above, because it has a ReadWrite and a value to
// save.
REGISTER_PERSISTENT_IMPLEMENTATION(GeometryPrefsImpl, kGeometryPrefsImpl.Get());

}  // namespace

}  // namespace host::layout

// Replaces the list with a sorted one on the same database. A null list, or one whose database is
// no longer live, is left alone.
void Arranger::SortItemsBackToFront(UIDList* items) {
    if (!items || !IsLiveDataBase(items->GetDataBase())) return;
    const std::vector<UID> sorted = host::layout::BackToFront(items->GetDataBase(), std::vector<UID>(items->begin(), items->end()));
    UIDList result(items->GetDataBase());
    for (UID uid : sorted) result.Append(uid);
    *items = result;
}

// Lets the shared sort decide instead of comparing positions itself. Items from different
// databases have no common order and answer false, as does an item compared with itself.
bool Arranger::IsBehind(const UIDRef& item, const UIDRef& other) {
    if (!item.ExistsInDB() || !other.ExistsInDB() || item == other || item.GetDataBase() != other.GetDataBase()) {
        return false;
    }
    // Sorting is stable: the pair keeps its order when neither lies behind.
    const std::vector<UID> sorted = host::layout::BackToFront(item.GetDataBase(), {other.GetUID(), item.GetUID()});
    // The pair goes in with `other` first, so `item` can be in front only if the sort moved it
    // there. Passed the other way round, a tie would wrongly answer true.
    return sorted.front() == item.GetUID();
}

