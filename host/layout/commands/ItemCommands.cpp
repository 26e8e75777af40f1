// The page-item commands: make, delete, group and ungroup, duplicate,
// arrange, move into the hierarchy, transform, set bounds, clear the
// transformation, convert to a text frame, lock, hide. Each fails (global
// error code 1) on a bad item list or data, and on locked items where the
// command would move or remove them; the command processor then puts back
// whatever it changed.
#include <algorithm>

#include "CommandSupport.h"
#include "GroupMemberLayers.h"
#include "IBoolData.h"
#include "IClassIDData.h"
#include "IDuplicateCmdData.h"
#include "INewPageItemCmdData.h"
#include "IRectData.h"
#include "ITransformCmdData.h"
#include "IUIDData.h"
#include "IUIDListData.h"
#include "PlugInRegistration.h"

namespace host::layout {
namespace {

// ---- make and delete ------------------------------------------------------

// Item list: anything in the document. Class-ID data: the class to make (a
// frame when none is given); INewPageItemCmdData: where and how big.
class NewPageItemCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("New Page Item"); }

    // The parent is settled in steps: none given means the first spread, a spread is swapped for
    // one of its layers, and what remains must be a spread layer or a page item. The item is
    // created only after these checks.
    void Do() override {
        IDataBase* db = GetTarget();
        if (!IsLiveDataBase(db)) return Fail();
        InterfacePtr<IClassIDData> cls(this, IID_ICLASSIDDATA);
        InterfacePtr<INewPageItemCmdData> data(this, IID_INEWPAGEITEMCMDDATA);
        // A class ID that is present but invalid counts as not given, so it too makes a frame.
        const ClassID itemClass = cls && cls->GetClassID().IsValid() ? cls->GetClassID() : kSplineItemBoss;
        UIDRef parent = data ? data->GetParent() : UIDRef::gNull;
        PMRect bounds = data ? data->GetBounds() : PMRect();
        // Empty bounds would give an item with no extent, so it gets 72 by 72 at the origin of its
        // parent's space. A group may keep empty bounds.
        if (bounds.IsEmpty() && itemClass != kGroupItemBoss) bounds = PMRect(0, 0, 72, 72);
        UID where = parent.GetUID();
        if (parent.IsNil()) {
            const std::vector<UID> spreads = Spreads(db);
            if (spreads.empty()) return Fail();
            where = spreads.front();
        } else if (parent.GetDataBase() != db || !db->IsValidUID(where)) {
            // A parent in another document, or one that no longer exists, fails the command rather
            // than falling back to the first spread.
            return Fail();
        }
        // Items lie on a spread's layers, not directly on the spread, so a spread given as parent
        // stands for its layer that belongs to the active document layer. This runs after the nil
        // case too, as the first spread also has to be swapped.
        if (IsSpread(db, where)) where = SpreadLayerFor(db, where, ActiveLayer(db));
        const bool intoLayer = IsSpreadLayer(db, where);
        if (!intoLayer && !IsPageItem(db, where)) return Fail();
        if (intoLayer) {
            InterfacePtr<ISpreadLayer> layer = Query<ISpreadLayer>(db, where);
            // The pages layer holds the spread's pages and takes no items.
            if (!layer || layer->IsPagesLayer()) return Fail();
        }
        const IFrameContentKind::ContentKind content = data ? data->GetContent() : IFrameContentKind::kGraphic;
        // The index -1 appends the item. Children are stored back to front, so it becomes the
        // frontmost one in its parent.
        const UID item = CreatePageItem(db, itemClass, where, -1, bounds, content);
        // The class comes from the caller and can be one that makes no page item, which shows only
        // once the object exists. Failing here leaves it to the command processor to take the
        // object out again.
        if (!item.IsValid() || !IsPageItem(db, item)) return Fail();
        // The new item is the command's result. DoNotify reads entry 0 of this list, so it must be
        // set on each successful path.
        SetItemList(UIDList(UIDRef(db, item)));
    }
    void DoNotify() override {
        NotifyChanged(this, GetTarget(), {GetItemList().At(0)}, IID_IHIERARCHY);
        NotifyHierarchy(this, GetTarget(), kItemsAddedToHierarchyMessage);
    }
};

// Deletes page items with everything they hold; objects that are no page
// items (and no part of the layout) go as they are.
class DeleteCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Delete"); }

    void Do() override {
        const UIDList& items = GetItemList();
        IDataBase* db = items.GetDataBase();
        if (items.IsEmpty() || !IsLiveDataBase(db)) return Fail();
        // A copy: the list may change while items go.
        const UIDList doomed = items;
        // The whole list is checked before the first deletion, so a bad entry at the end is found
        // while everything is still there.
        for (UID uid : doomed) {
            if (!db->IsValidUID(uid) || uid == db->GetRootUID()) return Fail();
            if (IsSpread(db, uid) || IsSpreadLayer(db, uid) || IsPage(db, uid) || Has(db, uid, IID_IDOCUMENTLAYER)) {
                return Fail();  // those have commands of their own
            }
            // Only page items are asked for a lock; other objects are deleted without that
            // question.
            if (IsPageItem(db, uid) && IsItemLocked(db, uid)) return Fail();
        }
        for (UID uid : doomed) {
            // For a list of a frame and a picture inside it, deleting the frame takes the picture
            // too, and the picture's own entry is then skipped. A UID listed twice is skipped the
            // second time in the same way.
            if (!db->IsValidUID(uid)) continue;  // went with an item it lay in
            // An object in the hierarchy goes with its whole subtree; one outside it has no
            // children to take along.
            if (Has(db, uid, IID_IHIERARCHY)) DeleteTree(db, uid);
            else db->DeleteUID(uid);
        }
    }
    // The items are gone: only their document hears of it.
    void DoNotify() override {
        NotifyChanged(this, GetItemList().GetDataBase(), {}, IID_IHIERARCHY);
        NotifyHierarchy(this, GetItemList().GetDataBase(), kItemsRemovedFromHierarchyMessage);
    }
};

// ---- group and ungroup ------------------------------------------------------

// The items to group, from the UID-list data, else from the item list.
UIDList GroupCandidates(ICommand* cmd) {
    InterfacePtr<IUIDListData> data(cmd, IID_IUIDLISTDATA);
    // Data that is present but holds an empty list counts as not given.
    if (data && !data->GetList().IsEmpty()) return data->GetList();
    return cmd->GetItemList();
}

// Afterwards the item list holds just the new group. Members may come from different parents and
// layers; each one's layer is noted in the group so that ungrouping can send it back.
class GroupCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Group"); }

    void Do() override {
        const UIDList list = GroupCandidates(this);
        IDataBase* db = list.GetDataBase();
        std::vector<UID> members;
        // CanGroup both judges the list and fills in the members. Nothing has changed yet when it
        // refuses.
        if (!CanGroup(list, &members)) return Fail();
        // The order matters twice: the last entry is the frontmost member, and appending the
        // members in this order later keeps their stacking inside the group.
        members = BackToFront(db, members);
        // The group takes the frontmost member's place.
        const UID front = members.back();
        const UID parent = Parent(db, front);
        std::vector<PMMatrix> placed;
        std::vector<UID> layers;
        // Place and layer both follow from an item's chain of parents, so they are recorded while
        // every member still hangs in its old one.
        for (UID item : members) {
            placed.push_back(InnerToSpread(db, item));
            layers.push_back(SpreadLayerOf(db, item));
        }
        Held<HierarchyImpl> parentNode(db, parent, IID_IHIERARCHY);
        if (!parentNode) return Fail();
        // This is a reference to the parent's own list, not a copy, so both positions below must
        // be worked out before the members are removed.
        const auto& stored = parentNode->Children();
        const auto frontIndex = std::find(stored.begin(), stored.end(), front) - stored.begin();
        // Its place once the members have left the parent.
        auto index = static_cast<int32_t>(frontIndex);
        // Each member of the same parent behind the front one moves the place back by one. With a,
        // b, c, d stored and b and d grouped, d is at 3 and b lies behind it, so the index is 2;
        // once a and c are left, the group goes in front of c. Members from other parents leave no
        // gap here and do not count.
        for (UID item : members) {
            auto at = std::find(stored.begin(), stored.end(), item);
            if (Parent(db, item) == parent && at - stored.begin() < frontIndex) --index;
        }
        // All members leave before the group is made, because the index was worked out for the
        // parent's list without them.
        for (UID item : members) RemoveFromParent(db, item);
        const UID group = CreatePageItem(db, kGroupItemBoss, parent, index, PMRect());
        if (!group.IsValid()) return Fail();
        // Taken from the group as created, so it holds whatever matrices the group's parents have.
        const PMMatrix toGroup = Inverse(InnerToSpread(db, group));
        Held<GroupMemberLayersImpl> memberLayers(db, group, IID_IGROUPMEMBERLAYERS);
        for (std::size_t i = 0; i < members.size(); ++i) {
            // Without the layer record the grouping still succeeds; ungrouping then leaves the
            // members in the group's parent.
            if (memberLayers) memberLayers->SetMemberLayer(members[i], layers[i]);
            InsertChild(db, group, members[i], -1);
            PMMatrix m = placed[i];
            m.PostConcat(toGroup);
            // The recorded matrix leads from the member to the spread, and toGroup from there into
            // the group, so the member stays where it was. If the group's origin lies at x 10 on
            // the spread, a member at 50 gets 40.
            SetMatrix(db, members[i], m);
        }
        SetItemList(UIDList(UIDRef(db, group)));
    }
    void DoNotify() override { NotifyChanged(this, GetTarget(), {GetItemList().At(0)}, IID_IHIERARCHY); }
};

// `layer` when it is a live spread layer of `group`'s spread that takes
// items; kInvalidUID otherwise.
UID OwnLayerOnSpread(IDataBase* db, UID layer, UID group) {
    // The layer was recorded when the group was made and may have been deleted since, so the UID
    // is tested before anything is queried from it.
    if (!layer.IsValid() || !db->IsValidUID(layer) || !IsSpreadLayer(db, layer)) return kInvalidUID;
    // The group may have moved to another spread in the meantime. Its members then stay with it
    // instead of jumping back to the old spread.
    if (SpreadOf(db, layer) != SpreadOf(db, group)) return kInvalidUID;
    InterfacePtr<ISpreadLayer> spreadLayer = Query<ISpreadLayer>(db, layer);
    return spreadLayer && !spreadLayer->IsPagesLayer() ? layer : kInvalidUID;
}

// Item list: groups; afterwards their members, in order.
class UngroupCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Ungroup"); }

    void Do() override {
        // Copied, as the item list is replaced by the members at the end.
        const UIDList groups = GetItemList();
        IDataBase* db = groups.GetDataBase();
        if (groups.IsEmpty() || !IsLiveDataBase(db)) return Fail();
        UIDList members(db);
        const bool keepLayers = UngroupKeepsLayers();
        for (UID group : groups) {
            // One locked group, or one item that is no group, fails the whole command, even when
            // groups before it have already been taken apart.
            if (db->GetClass(group) != kGroupItemBoss || IsItemLocked(db, group)) return Fail();
            const UID parent = Parent(db, group);
            Held<HierarchyImpl> parentNode(db, parent, IID_IHIERARCHY);
            if (!parentNode) return Fail();
            const auto& stored = parentNode->Children();
            // The members go in at the group's own index and push the group forward. With a, G, b
            // stored and m and n in G, m goes to 1 and n to 2, giving a, m, n, G, b; removing G
            // leaves both members in its place.
            int32_t index = static_cast<int32_t>(std::find(stored.begin(), stored.end(), group) - stored.begin());
            // Inside another group the members stay in it, on its layer.
            Held<GroupMemberLayersImpl> memberLayers(db, group, IID_IGROUPMEMBERLAYERS);
            const bool toOwnLayers = keepLayers && memberLayers && IsSpreadLayer(db, parent);
            for (UID member : Children(db, group)) {
                // The group still has to be in the hierarchy here, since its spread is compared
                // with that of the recorded layer.
                const UID home =
                    toOwnLayers ? OwnLayerOnSpread(db, memberLayers->GetMemberLayer(member), group) : kInvalidUID;
                // A member back on its own layer goes in front of that layer's items.
                const bool ok = home.IsValid() && home != parent ? Reparent(db, member, home, -1)
                                                                 : Reparent(db, member, parent, index++);
                if (!ok) return Fail();
                members.Append(member);
            }
            // By now every member has a new parent, so only the empty group is unlinked and
            // deleted.
            RemoveFromParent(db, group);
            db->DeleteUID(group);
        }
        // DoNotify reports the item list, so the members must replace the deleted groups in it.
        SetItemList(members);
    }
    void DoNotify() override { NotifyItemList(this, IID_IHIERARCHY); }
};

// ---- duplicate --------------------------------------------------------------------

// The matrix that moves an item by `offset` on the pasteboard, in its
// parent's space.
PMMatrix OffsetInParent(const IDataBase* db, UID item, const PMPoint& offset) {
    // Into pasteboard space, the shift there, and back again. Under a parent scaled by 2, an
    // offset of 10 becomes 5 in the parent's space, which shows as 10 on the pasteboard.
    const PMMatrix toPasteboard = ParentToPasteboard(db, item);
    PMMatrix m = toPasteboard;
    m.PostConcat(PMMatrix(1, 0, 0, 1, offset.X(), offset.Y()));
    m.PostConcat(Inverse(toPasteboard));
    return m;
}

// Afterwards the item list holds the copies. With a target, they go onto that spread layer, which
// may be in another document.
class DuplicateItemsCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Duplicate"); }

    void Do() override {
        const UIDList items = GetItemList();
        IDataBase* db = items.GetDataBase();
        bool ok = false;
        std::vector<UID> roots = OutermostItems(items, &ok);
        if (!ok) return Fail();
        InterfacePtr<IDuplicateCmdData> data(this, IID_IDUPLICATECMDDATA);
        const PMPoint offset = data ? data->GetOffset() : PMPoint();
        const UIDRef target = data ? data->GetTarget() : UIDRef::gNull;
        IDataBase* dst = target.IsNil() ? db : target.GetDataBase();
        if (!target.IsNil()) {
            InterfacePtr<ISpreadLayer> layer = Query<ISpreadLayer>(dst, target.GetUID());
            // A target must be a spread layer that takes items; a spread, a page item or the pages
            // layer is refused.
            if (!layer || layer->IsPagesLayer()) return Fail();
        }
        // Kept for DoNotify, because the command's own target is the document of the originals and
        // the copies may be in another one.
        target_ = dst;
        std::vector<PMMatrix> extras;
        for (UID root : roots) {
            // Pages and objects that are no page items cannot lie on a spread layer, so they are
            // refused as soon as a target is given.
            if (!target.IsNil() && (IsPage(db, root) || !IsPageItem(db, root))) return Fail();
            // One matrix for each root, in the order of the roots. Without a target the offset is
            // converted for each root, as their parents may be scaled or turned differently; with
            // a target it is used as it stands.
            extras.push_back(target.IsNil() ? OffsetInParent(db, root, offset)
                                            : PMMatrix(1, 0, 0, 1, offset.X(), offset.Y()));
        }
        // Copied together, so that frames threaded among them stay threaded.
        std::string error;
        const std::vector<UID> made =
            CopyTrees(db, roots, dst, target.IsNil() ? kInvalidUID : target.GetUID(), -1, extras, &error);
        // Fewer copies than roots means that the copying failed, at least in part, and a partial
        // result is not kept.
        if (made.size() != roots.size()) return Fail();
        UIDList copies(dst);
        for (UID copy : made) copies.Append(copy);
        SetItemList(copies);
    }
    // The target is taken from the originals, before the item list is replaced by the copies.
    void SetUpTarget() override { SetTarget(GetItemList().GetDataBase()); }
    void DoNotify() override {
        std::vector<UID> changed(GetItemList().begin(), GetItemList().end());
        NotifyChanged(this, target_, changed, IID_IHIERARCHY);
        NotifyHierarchy(this, target_, kItemsAddedToHierarchyMessage);
    }

private:
    // The document that received the copies. It is null until Do has passed its checks, so
    // DoNotify relies on a successful Do before it.
    IDataBase* target_ = nullptr;
};

// ---- arrange -----------------------------------------------------------------------

enum class Arrange { kBackward, kForward, kToFront, kToBack };

// The direction is a template argument, so the four commands share one Do and differ only in name,
// working order and the position that Move picks.
template <Arrange kHow>
class ArrangeCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override {
        switch (kHow) {
            case Arrange::kBackward: return PMString("Send Backward");
            case Arrange::kForward: return PMString("Bring Forward");
            case Arrange::kToFront: return PMString("Bring to Front");
            default: return PMString("Send to Back");
        }
    }

    // The order of work decides the result. To bring a and b forward in a, b, c, b goes first,
    // giving a, c, b and then c, a, b. Starting with a would give b, a, c, and moving b would then
    // restore the old order.
    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        bool ok = false;
        std::vector<UID> items = OutermostItems(GetItemList(), &ok);
        if (!ok) return Fail();
        items = BackToFront(db, items);
        // The items keep their order among themselves: one step forward (or
        // all the way back) the frontmost goes first, otherwise the backmost.
        if (kHow == Arrange::kForward || kHow == Arrange::kToBack) std::reverse(items.begin(), items.end());
        // One item that cannot take its step fails the command for all of them, including those
        // already moved.
        for (UID item : items) {
            if (IsItemLocked(db, item) || !Move(db, item)) return Fail();
        }
    }
    void DoNotify() override { NotifyItemList(this, IID_IHIERARCHY); }

private:
    // Changes the item's place within its parent only, so its matrix needs no change. False means
    // that the item has no place to move to.
    static bool Move(IDataBase* db, UID item) {
        const UID parent = Parent(db, item);
        Held<HierarchyImpl> node(db, parent, IID_IHIERARCHY);
        if (!node) return false;
        // A list of its own, which may be shorter than the one the parent stores. Positions in it
        // count live siblings only and must be translated before they are used on the parent.
        std::vector<UID> siblings = Children(db, parent);
        auto at = std::find(siblings.begin(), siblings.end(), item);
        if (at == siblings.end()) return false;  // an anchored object: no stacking among siblings
        const auto index = static_cast<int32_t>(at - siblings.begin());
        const auto last = static_cast<int32_t>(siblings.size()) - 1;
        int32_t to = index;
        switch (kHow) {
            case Arrange::kBackward:
                if (index == 0) return false;  // already at the back: a caller's loop must end
                to = index - 1;
                break;
            case Arrange::kForward:
                if (index == last) return false;
                to = index + 1;
                break;
            case Arrange::kToFront: to = last; break;
            case Arrange::kToBack: to = 0; break;
        }
        // Reached only by the commands to the front and to the back: being there already counts as
        // success, while a single step at the end fails above.
        if (to == index) return true;
        // Place it before (or after) the live sibling it changes places with.
        node->RemoveChild(item);
        // From here on, `to` counts in the list without the item. For b forward in a, b, c it is
        // 2, and a, c has two entries, so b goes to the end. For c backward it is 1, which is b,
        // so c goes before b.
        siblings.erase(siblings.begin() + index);
        const auto& stored = node->Children();
        int32_t storedIndex = 0;
        // In front of all live siblings means the very end of the stored list, behind no other
        // stored entry.
        if (to >= static_cast<int32_t>(siblings.size())) {
            storedIndex = static_cast<int32_t>(stored.size());
        } else {
            // The live sibling is looked up in the stored list, whose positions can be higher than
            // those among the live ones.
            storedIndex = static_cast<int32_t>(
                std::find(stored.begin(), stored.end(), siblings[static_cast<std::size_t>(to)]) - stored.begin());
        }
        node->InsertChild(item, storedIndex);
        return true;
    }
};

using SendBackwardCmd = ArrangeCmd<Arrange::kBackward>;
using BringForwardCmd = ArrangeCmd<Arrange::kForward>;
using BringToFrontCmd = ArrangeCmd<Arrange::kToFront>;
using SendToBackCmd = ArrangeCmd<Arrange::kToBack>;

// Moves the items of the item list to directly in front of the item of its
// UID data, into that item's parent, keeping where they lie.
class MoveItemAfterCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Arrange"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IUIDData> data(this, IID_IUIDDATA);
        bool ok = false;
        const std::vector<UID> items = BackToFront(db, OutermostItems(GetItemList(), &ok));
        // The item to move in front of must be a page item of the same document, as its parent
        // takes the moved items.
        if (!ok || !data || data->GetItemDataBase() != db || !IsPageItem(db, data->GetUID())) return Fail();
        UID after = data->GetUID();
        const UID parent = Parent(db, after);
        for (UID item : items) {
            // An item cannot go in front of itself, nor of something it contains: it would become
            // a child of its own subtree.
            if (item == after || IsAncestor(db, item, after) || IsItemLocked(db, item)) return Fail();
            RemoveFromParent(db, item);
        }
        for (UID item : items) {
            const PMMatrix onPasteboard = InnerToPasteboard(db, item);
            Held<HierarchyImpl> node(db, parent, IID_IHIERARCHY);
            if (!node) return Fail();
            // Looked up anew for each item, since the insertion before it has changed the list.
            const auto& stored = node->Children();
            const auto at = std::find(stored.begin(), stored.end(), after);
            // One past the reference item is directly in front of it. With p, x, q stored and m
            // and n moved in front of x, m goes to 2 and n to 3, giving p, x, m, n, q.
            InsertChild(db, parent, item, static_cast<int32_t>(at - stored.begin()) + 1);
            PMMatrix m = onPasteboard;
            m.PostConcat(Inverse(ParentToPasteboard(db, item)));
            SetMatrix(db, item, m);
            // The next item goes in front of this one, which keeps the moved items in their order
            // among themselves.
            after = item;
        }
    }
    void DoNotify() override { NotifyItemList(this, IID_IHIERARCHY); }
};

// ---- geometry --------------------------------------------------------------------------

// The matrix from an item's parent space into `space`.
PMMatrix ParentToSpace(const IDataBase* db, UID item, CoordinateSpace space) {
    // For kInner the result is the identity as well, but TransformPageItemsCmd handles that space
    // itself and does not ask here.
    switch (space) {
        case CoordinateSpace::kInner:
        case CoordinateSpace::kParent: return PMMatrix();
        case CoordinateSpace::kSpread: return InnerToSpread(db, Parent(db, item));
        case CoordinateSpace::kPage: {
            PMMatrix m = InnerToSpread(db, Parent(db, item));
            // An item need not have a page. Without one the matrix stops at the spread, so spread
            // coordinates are used.
            const UID page = OwnerPage(db, item);
            if (IsPage(db, page)) m.PostConcat(Inverse(InnerToSpread(db, page)));
            return m;
        }
        case CoordinateSpace::kPasteboard: return ParentToPasteboard(db, item);
    }
    // Reached only by a value outside the listed ones; the identity treats it as parent space.
    return PMMatrix();
}

// Applies one matrix to every item, read in the coordinate space that the data names. Only the
// items' own matrices change; paths and children follow through them.
class TransformPageItemsCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Transform"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<ITransformCmdData> data(this, IID_ITRANSFORMCMDDATA);
        bool ok = false;
        const std::vector<UID> items = OutermostItems(GetItemList(), &ok);
        if (!ok || !data) return Fail();
        const PMMatrix m = data->GetMatrix();
        // A matrix with determinant 0 flattens an item to a line or a point and has no inverse,
        // which the conversions between spaces need.
        if (PMRealEqual(m.Determinant(), 0)) return Fail();
        for (UID item : items) {
            if (IsItemLocked(db, item)) return Fail();
            PMMatrix next;
            if (data->GetSpace() == CoordinateSpace::kInner) {
                // In inner space the new matrix comes first, before the item's own, so it works
                // along the item's own axes.
                next = m;
                next.PostConcat(InnerToParent(db, item));
            } else {
                const PMMatrix p = ParentToSpace(db, item, data->GetSpace());
                // Out to the chosen space, the matrix there, and back to the parent. With a parent
                // shifted by 100 and a scaling by 2 in pasteboard space, an item at 10 in its
                // parent lies at 110, goes to 220, and gets 120 in the parent.
                next = InnerToParent(db, item);
                next.PostConcat(p);
                next.PostConcat(m);
                next.PostConcat(Inverse(p));
            }
            SetMatrix(db, item, next);
        }
    }
    void DoNotify() override { NotifyItemList(this, IID_IGEOMETRY); }
};

// The text area of a text frame follows the frame's path.
void FollowPath(IDataBase* db, UID frame) {
    // Only the text content is touched; a picture or a nested item keeps its geometry.
    for (UID child : Children(db, frame)) {
        if (db->GetClass(child) != kMultiColumnItemBoss) continue;
        if (Held<ItemGeometryImpl> text(db, child, IID_IGEOMETRY); text) {
            // With the identity as its matrix, the text area shares the frame's inner space, so
            // the box can be taken over without conversion.
            text->SetPathRect(PathBox(db, frame));
            text->SetMatrix(PMMatrix());
        }
    }
}

// IRectData: the new path bounds, pasteboard space.
class SetItemBoundsCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Resize"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IRectData> data(this, IID_IRECTDATA);
        bool ok = false;
        const std::vector<UID> items = OutermostItems(GetItemList(), &ok);
        // The bounds are given once and apply to each item in the list.
        if (!ok || !data || data->Get().IsEmpty()) return Fail();
        for (UID item : items) {
            Held<ItemGeometryImpl> geometry(db, item, IID_IGEOMETRY);
            // An item without a path of its own has nothing to resize and fails the command.
            if (!geometry || geometry->Path().empty() || IsItemLocked(db, item)) return Fail();
            // The item's matrix stays, so the rectangle is taken back through it. For an item
            // scaled by 2 and shifted by 10, a range from 10 to 110 on the pasteboard becomes 0 to
            // 50 in the path. The old outline is replaced by the rectangle.
            geometry->SetPathRect(MapRect(Inverse(InnerToPasteboard(db, item)), data->Get()));
            FollowPath(db, item);
        }
    }
    void DoNotify() override { NotifyItemList(this, IID_IGEOMETRY); }
};

// Gives each item the identity as its matrix: its path (or its members, or
// its content) takes the old matrix, so it looks the same.
class ClearTransformCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Clear Transformations"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        bool ok = false;
        const std::vector<UID> items = OutermostItems(GetItemList(), &ok);
        if (!ok) return Fail();
        for (UID item : items) {
            Held<ItemGeometryImpl> geometry(db, item, IID_IGEOMETRY);
            if (!geometry || IsItemLocked(db, item)) return Fail();
            // Read before the matrix is reset below, as the path, the children and the anchored
            // objects all need it.
            const PMMatrix old = geometry->GetInnerToParentMatrix();
            std::vector<PMPoint> path;
            // With an old matrix that shifts by 30, a point at 0 moves to 30 in the path and shows
            // at the same place under the identity. An empty path stays empty.
            for (const PMPoint& p : geometry->Path()) path.push_back(old.TransformPoint(p));
            geometry->SetPath(std::move(path));
            geometry->SetMatrix(PMMatrix());
            // The children used to get the old matrix through this item. Now each must carry it
            // itself, or it would jump.
            for (UID child : Children(db, item)) ApplyInParent(db, child, old);
            // Anchored objects are found by a call of their own, and the matrix goes to what each
            // of them holds, not to the anchored object itself.
            for (UID anchored : AnchoredObjectsOf(db, item)) {
                for (UID held : Children(db, anchored)) ApplyInParent(db, held, old);
            }
        }
    }
    void DoNotify() override { NotifyItemList(this, IID_IGEOMETRY); }
};

// Item list: frames. Each loses its content (a picture, or the text
// content of a text frame, which then stays a text frame with empty text).
class DeleteFrameContentCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Delete Content"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        if (GetItemList().IsEmpty() || !IsLiveDataBase(db)) return Fail();
        for (UID item : GetItemList()) {
            // Only frames qualify; a group or another item fails the command instead of losing its
            // members.
            if (db->GetClass(item) != kSplineItemBoss || IsItemLocked(db, item)) return Fail();
            InterfacePtr<IFrameContentKind> kind = Query<IFrameContentKind>(db, item);
            // Every child goes with its subtree, while the frame itself keeps its path and matrix.
            for (UID child : Children(db, item)) DeleteTree(db, child);
            // A text frame gets a new, empty text content.
            if (kind && kind->GetContentKind() == IFrameContentKind::kText) SetFrameContent(db, item, IFrameContentKind::kText);
        }
    }
    void DoNotify() override { NotifyItemList(this, IID_IHIERARCHY); }
};

// Item list: frames. The path and matrix are not touched here; only the kind of content is set,
// and observers are told of that interface.
class ConvertToTextFrameCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Convert to Text Frame"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        if (GetItemList().IsEmpty() || !IsLiveDataBase(db)) return Fail();
        for (UID item : GetItemList()) {
            if (db->GetClass(item) != kSplineItemBoss || IsItemLocked(db, item)) return Fail();
            SetFrameContent(db, item, IFrameContentKind::kText);
        }
    }
    void DoNotify() override { NotifyItemList(this, IID_IFRAMECONTENTKIND); }
};

// ---- lock and hide -----------------------------------------------------------------------

class SetLockPositionCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Lock Position"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IBoolData> data(this, IID_IBOOLDATA);
        if (GetItemList().IsEmpty() || !IsLiveDataBase(db) || !data) return Fail();
        // The lock state is not checked, since a locked item could otherwise not be unlocked by
        // this command.
        for (UID item : GetItemList()) {
            Held<LockPositionImpl> lock(db, item, IID_ILOCKPOSITION);
            if (!lock) return Fail();
            // The data gives the state itself, not a toggle: true locks, false unlocks, and
            // repeating it changes nothing.
            lock->SetLocked(data->Get());
        }
    }
    void DoNotify() override { NotifyItemList(this, IID_ILOCKPOSITION); }
};

// Hides or shows the items by the boolean data. Locked items are accepted, because hiding neither
// moves nor removes them.
class SetItemHiddenCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Hide"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IBoolData> data(this, IID_IBOOLDATA);
        if (GetItemList().IsEmpty() || !IsLiveDataBase(db) || !data) return Fail();
        for (UID item : GetItemList()) {
            Held<ItemVisibilityImpl> visibility(db, item, IID_IITEMVISIBILITY);
            // An item without this interface fails the command for the whole list.
            if (!visibility) return Fail();
            visibility->SetHidden(data->Get());
        }
    }
    void DoNotify() override { NotifyItemList(this, IID_IITEMVISIBILITY); }
};

// Ties each class to its implementation ID. The arrange commands go by their aliases, one for each
// value of Arrange, so a new direction needs an alias and a line here as well.
REGISTER_IMPLEMENTATION(NewPageItemCmd, kNewPageItemCmdImpl.Get());
REGISTER_IMPLEMENTATION(DeleteCmd, kDeleteCmdImpl.Get());
REGISTER_IMPLEMENTATION(GroupCmd, kGroupCmdImpl.Get());
REGISTER_IMPLEMENTATION(UngroupCmd, kUngroupCmdImpl.Get());
REGISTER_IMPLEMENTATION(DuplicateItemsCmd, kDuplicateItemsCmdImpl.Get());
REGISTER_IMPLEMENTATION(SendBackwardCmd, kSendBackwardCmdImpl.Get());
REGISTER_IMPLEMENTATION(BringForwardCmd, kBringForwardCmdImpl.Get());
REGISTER_IMPLEMENTATION(BringToFrontCmd, kBringToFrontCmdImpl.Get());
REGISTER_IMPLEMENTATION(SendToBackCmd, kSendToBackCmdImpl.Get());
REGISTER_IMPLEMENTATION(MoveItemAfterCmd, kMoveItemAfterCmdImpl.Get());
REGISTER_IMPLEMENTATION(TransformPageItemsCmd, kTransformPageItemsCmdImpl.Get());
REGISTER_IMPLEMENTATION(SetItemBoundsCmd, kSetItemBoundsCmdImpl.Get());
REGISTER_IMPLEMENTATION(ClearTransformCmd, kClearTransformCmdImpl.Get());
REGISTER_IMPLEMENTATION(DeleteFrameContentCmd, kDeleteFrameContentCmdImpl.Get());
REGISTER_IMPLEMENTATION(ConvertToTextFrameCmd, kConvertToTextFrameCmdImpl.Get());
REGISTER_IMPLEMENTATION(SetLockPositionCmd, kSetLockPositionCmdImpl.Get());
REGISTER_IMPLEMENTATION(SetItemHiddenCmd, kSetItemHiddenCmdImpl.Get());

}  // namespace
}  // namespace host::layout
