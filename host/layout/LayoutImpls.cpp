/*
 * Implements the stored state of a document's objects: tree links, geometry, lists of spreads,
 * masters and layers, sections, page items and swatches. Objects name one another by UID and look
 * each other up in their database when asked, so answers follow the present tree. Setters call
 * PreDirty before they assign, and each ReadWrite checks the version and then runs one sequence of
 * transfers for both reading and writing. Geometry builds on the tree: a group's box comes from
 * its children, a page's place from the pages before it, a spread's box from its pages.
 */
#include "LayoutImpls.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ISpread.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host::layout {
namespace {

// Shared by all the records below. When XferVersion refuses, a ReadWrite returns before it touches
// any field.
constexpr uint16_t kVersion = 1;

// Reals read from a file must be numbers; anything else fails the record.
void XferFinite(IPMStream* s, PMReal& value) {
    s->XferReal(value);
    if (s->IsReading() && !std::isfinite(value)) FailStream(s);
}

// The six numbers pass through an array because the matrix is rebuilt as a whole; when writing,
// the matrix itself is left alone.
void XferMatrix(IPMStream* s, PMMatrix& m) {
    PMReal v[6] = {m.A(), m.B(), m.C(), m.D(), m.TX(), m.TY()};
    for (PMReal& x : v) XferFinite(s, x);
    if (s->IsReading()) m = PMMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// A class ID travels as its 32-bit number. Writing assigns the same value back, so no test of the
// direction is needed.
void XferClass(IPMStream* s, ClassID& cls) {
    uint32_t value = cls.Get();
    s->XferUInt32(value);
    cls = ClassID{value};
}

// The body of the setters with one field: an equal value returns before PreDirty, so the object is
// not marked changed for nothing.
template <class T>
void Change(const IPMUnknown* self, T& field, const T& value) {
    if (field == value) return;
    PreDirty(self);
    field = value;
}

}  // namespace

// ---- HierarchyImpl ----------------------------------------------------------

std::vector<UID> HierarchyImpl::Live() const {
    // A child that was deleted can remain in children_; it is dropped from the answer, not from
    // the list. Without a database the answer is empty.
    std::vector<UID> live;
    const IDataBase* db = ::GetDataBase(this);
    for (UID uid : children_) {
        if (db && db->IsValidUID(uid)) live.push_back(uid);
    }
    return live;
}

IHierarchy* HierarchyImpl::QueryParent() const {
    return Query<IHierarchy>(::GetDataBase(this), parent_).forget();
}

int32_t HierarchyImpl::GetChildCount() const { return static_cast<int32_t>(Live().size()); }

// The index counts live children only: with A, a gone one and C stored, index 1 answers C and
// index 2 answers kInvalidUID.
UID HierarchyImpl::GetChildUID(int32_t index) const {
    const std::vector<UID> live = Live();
    return index >= 0 && index < static_cast<int32_t>(live.size()) ? live[static_cast<std::size_t>(index)]
                                                                     : kInvalidUID;
}

IHierarchy* HierarchyImpl::QueryChild(int32_t index) const {
    return Query<IHierarchy>(::GetDataBase(this), GetChildUID(index)).forget();
}

int32_t HierarchyImpl::GetChildIndex(UID child) const {
    const std::vector<UID> live = Live();
    auto it = std::find(live.begin(), live.end(), child);
    return it == live.end() ? -1 : static_cast<int32_t>(it - live.begin());
}

// The item itself is not listed. Matches are appended, so what a list bound to a database already
// holds is kept.
void HierarchyImpl::GetDescendents(UIDList* out, PMIID filter) const {
    if (!out) return;
    IDataBase* db = ::GetDataBase(this);
    // Depth first, each node before its children, children back to front.
    std::function<void(UID)> visit = [&](UID uid) {
        if (!filter.IsValid() || Has(db, uid, filter)) {
            // A list with no database is replaced by one bound to this database at the first
            // match; with no match it stays as it came.
            if (out->GetDataBase() == nullptr) *out = UIDList(db);
            out->Append(uid);
        }
        // Children are visited whether or not their parent passed the filter. The name is
        // qualified because the member Children() would hide the free function.
        for (UID child : layout::Children(db, uid)) visit(child);
    };
    for (UID child : Live()) visit(child);
}

UID HierarchyImpl::GetSpreadLayerUID() const { return SpreadLayerOf(::GetDataBase(this), ::GetUID(this)); }
UID HierarchyImpl::GetSpreadUID() const { return SpreadOf(::GetDataBase(this), ::GetUID(this)); }

// Climbs from the item itself, so the nearest object with a geometry is answered, and kInvalidUID
// when the climb runs out of parents.
UID HierarchyImpl::GetGeometryOwnerUID() const {
    const IDataBase* db = ::GetDataBase(this);
    for (UID uid = ::GetUID(this); uid.IsValid(); uid = Parent(db, uid)) {
        if (Has(db, uid, IID_IGEOMETRY)) return uid;
    }
    return kInvalidUID;
}

void HierarchyImpl::SetParent(UID parent) { Change(this, parent_, parent); }

void HierarchyImpl::InsertChild(UID child, int32_t index) {
    PreDirty(this);
    const auto n = static_cast<int32_t>(children_.size());
    // Clamped against the stored list, gone children included; with three stored, both -1 and 7
    // give 3, the end of the list.
    const int32_t at = index < 0 || index > n ? n : index;
    children_.insert(children_.begin() + at, child);
}

// An absent child answers false and leaves the object unmarked; otherwise the first entry with
// that UID goes.
bool HierarchyImpl::RemoveChild(UID child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return false;
    PreDirty(this);
    children_.erase(it);
    return true;
}

void HierarchyImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferUID(parent_);
    uint32_t count = static_cast<uint32_t>(children_.size());
    if (!XferCount(s, count, 4)) return;
    // The list takes its final size before the loop, which then overwrites the entries when
    // reading and sends them when writing.
    if (s->IsReading()) children_.assign(count, kInvalidUID);
    for (UID& uid : children_) s->XferUID(uid);
}

// ---- GeometryBase ---------------------------------------------------------------

PMRect GeometryBase::GetBBox(const PMMatrix& innerToTarget) const {
    // The visible box is the one with the stroke. Items replace this method, because a group's box
    // is taken from its members.
    return MapRect(innerToTarget, GetStrokeBoundingBox());
}

PMRect GeometryBase::GetBoundsOfKind(BoundsKind kind, const PMMatrix& innerToTarget) const {
    switch (kind) {
        case BoundsKind::kPath: return MapRect(innerToTarget, GetPathBoundingBox());
        case BoundsKind::kStroke: return MapRect(innerToTarget, GetStrokeBoundingBox());
    }
    // Reached only by a value that is neither of the two kinds; the answer is then an empty
    // rectangle.
    return PMRect();
}

PMMatrix GeometryBase::GetInnerToSpreadMatrix() const { return InnerToSpread(::GetDataBase(this), ::GetUID(this)); }

PMMatrix GeometryBase::GetInnerToPasteboardMatrix() const {
    return InnerToPasteboard(::GetDataBase(this), ::GetUID(this));
}

bool GeometryBase::GetInnerToArbitraryParentMatrix(UID ancestor, PMMatrix* out) const {
    const IDataBase* db = ::GetDataBase(this);
    PMMatrix m;
    for (UID uid = ::GetUID(this); uid.IsValid(); uid = Parent(db, uid)) {
        // Tested before the step is added, so an object asked about itself gets the starting
        // matrix.
        if (uid == ancestor) {
            if (out) *out = m;
            return true;
        }
        // A spread layer stands for its spread: it adds no space.
        if (IsSpread(db, uid)) break;
        // Appends the step from this object to its parent, so that points pass through the
        // innermost matrix first.
        m.PostConcat(InnerToParent(db, uid));
    }
    // The climb meets only the item's own spread layer. Another layer of the same spread is
    // answered here, with the matrix to their common spread. In the false case the output is left
    // untouched.
    if (IsSpreadLayer(db, ancestor) && SpreadOf(db, ancestor) == SpreadOf(db, ::GetUID(this))) {
        if (out) *out = InnerToSpread(db, ::GetUID(this));
        return true;
    }
    return false;
}

PMRect GeometryBase::TransformInnerRectToPasteboard(const PMRect& innerRect) const {
    return MapRect(GetInnerToPasteboardMatrix(), innerRect);
}

// ---- ItemGeometryImpl ---------------------------------------------------------

PMRect ItemGeometryImpl::GetPathBoundingBox() const {
    if (!path_.empty()) {
        // Starts from the first point and not from zero, so a path away from the origin gets a
        // tight box: (10, 20), (50, 5) and (30, 40) give left 10, top 5, right 50, bottom 40.
        PMReal l = path_[0].X(), t = path_[0].Y(), r = l, b = t;
        for (const PMPoint& p : path_) {
            l = std::min(l, p.X());
            t = std::min(t, p.Y());
            r = std::max(r, p.X());
            b = std::max(b, p.Y());
        }
        return PMRect(l, t, r, b);
    }
    // No path of its own: the members' boxes in this item's space.
    const IDataBase* db = ::GetDataBase(this);
    // Tells the first box from the later ones. The first is taken as it is, so the default
    // rectangle is never joined in and cannot stretch the result.
    bool any = false;
    PMRect box;
    for (UID child : Children(db, ::GetUID(this))) {
        if (!Has(db, child, IID_IGEOMETRY)) continue;
        // The child's box is in its own space and must be mapped to this item's before it can be
        // joined with the others. A child that is a group gets its box from its own members in
        // turn.
        const PMRect r = MapRect(InnerToParent(db, child), PathBox(db, child));
        box = any ? UnionRect(box, r) : r;
        any = true;
    }
    return box;
}

PMRect ItemGeometryImpl::GetStrokeBoundingBox() const {
    const IDataBase* db = ::GetDataBase(this);
    // A group has no stroke box of its own: it is the union of its members' stroke boxes, each
    // mapped into the group's space.
    if (path_.empty()) {
        bool any = false;
        PMRect box;
        for (UID child : Children(db, ::GetUID(this))) {
            if (!Has(db, child, IID_IGEOMETRY)) continue;
            const PMRect r = MapRect(InnerToParent(db, child), StrokeBox(db, child));
            box = any ? UnionRect(box, r) : r;
            any = true;
        }
        return box;
    }
    PMRect box = GetPathBoundingBox();
    InterfacePtr<IGraphicStyle> style(this, IID_IGRAPHICSTYLE);
    // Without a style or a positive weight the stroke adds nothing, and the path box is the
    // answer.
    if (!style || style->GetStrokeWeight() <= 0) return box;
    // How far the stroke reaches beyond the path on each side. A weight of 4 adds 4 when outside,
    // 0 when inside and 2 when centred, so a centred stroke on a box from (0, 0) to (100, 50)
    // reaches from (-2, -2) to (102, 52).
    PMReal grow = 0;
    switch (style->GetStrokeAlignment()) {
        case IGraphicStyle::kInside: grow = 0; break;
        case IGraphicStyle::kOutside: grow = style->GetStrokeWeight(); break;
        default: grow = style->GetStrokeWeight() / 2; break;
    }
    return PMRect(box.Left() - grow, box.Top() - grow, box.Right() + grow, box.Bottom() + grow);
}

PMRect ItemGeometryImpl::GetBBox(const PMMatrix& innerToTarget) const {
    if (!path_.empty()) return MapRect(innerToTarget, GetStrokeBoundingBox());
    const IDataBase* db = ::GetDataBase(this);
    bool any = false;
    PMRect box;
    for (UID child : Children(db, ::GetUID(this))) {
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, child);
        if (!geometry) continue;
        PMMatrix m = geometry->GetInnerToParentMatrix();
        // Order matters: first from the member to this group, then from the group to the target.
        m.PostConcat(innerToTarget);
        // A virtual call, so a nested group carries the matrix on to its own members.
        const PMRect r = geometry->GetBBox(m);
        box = any ? UnionRect(box, r) : r;
        any = true;
    }
    return box;
}

// Compares the four points with the corners of their own box in the order SetPathRect stores them:
// left top, right top, right bottom, left bottom. The same corners listed from another starting
// point answer false, as does a path that repeats its first point at the end.
bool ItemGeometryImpl::PathIsRectangle() const {
    if (path_.size() != 4) return false;
    const PMRect box = GetPathBoundingBox();
    const PMPoint corners[4] = {box.LeftTop(), box.RightTop(), box.RightBottom(), box.LeftBottom()};
    for (int i = 0; i < 4; ++i) {
        if (!(path_[static_cast<std::size_t>(i)] == corners[i])) return false;
    }
    return true;
}

void ItemGeometryImpl::SetPath(std::vector<PMPoint> path) {
    // The sizes must be compared first: std::equal takes its length from the new path and would
    // read beyond the end of a shorter path_.
    if (path.size() == path_.size() && std::equal(path.begin(), path.end(), path_.begin())) return;
    PreDirty(this);
    path_ = std::move(path);
}

void ItemGeometryImpl::SetPathRect(const PMRect& r) {
    SetPath({r.LeftTop(), r.RightTop(), r.RightBottom(), r.LeftBottom()});
}

// A repeated matrix leaves the object unmarked; all six numbers must match for that.
void ItemGeometryImpl::SetMatrix(const PMMatrix& m) {
    // Compared exactly: a change within the tolerance is still a change.
    if (m.A() == matrix_.A() && m.B() == matrix_.B() && m.C() == matrix_.C() && m.D() == matrix_.D() &&
        m.TX() == matrix_.TX() && m.TY() == matrix_.TY()) {
        return;
    }
    PreDirty(this);
    matrix_ = m;
}

void ItemGeometryImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    XferMatrix(s, matrix_);
    uint32_t count = static_cast<uint32_t>(path_.size());
    // A failed count returns before the path is resized, so the points already held stay. The 16
    // stands for the two reals of a point.
    if (!XferCount(s, count, 16)) return;
    if (s->IsReading()) path_.assign(count, PMPoint());
    for (PMPoint& p : path_) {
        // The coordinates go through locals and the point is rebuilt from them; when writing, it
        // gets its own values back.
        PMReal x = p.X(), y = p.Y();
        XferFinite(s, x);
        XferFinite(s, y);
        p = PMPoint(x, y);
    }
}

// ---- PageGeometryImpl -----------------------------------------------------------

PMMatrix PageGeometryImpl::GetInnerToParentMatrix() const {
    const IDataBase* db = ::GetDataBase(this);
    const UID self = ::GetUID(this);
    // Adds up the widths of the pages that come earlier in the spread. With pages 612 wide the
    // first stands at 0, the second at 612 and the third at 1224. Nothing is stored, so resizing a
    // page moves the later ones without touching their records.
    PMReal x = 0;
    for (UID page : PagesOf(db, SpreadOf(db, self))) {
        // Stops before the page's own width is added.
        if (page == self) break;
        Held<PageGeometryImpl> geometry(db, page, IID_IGEOMETRY);
        if (geometry) x += geometry->Width();
    }
    return PMMatrix(1, 0, 0, 1, x, 0);
}

void PageGeometryImpl::SetSize(PMReal width, PMReal height) {
    if (width == width_ && height == height_) return;
    PreDirty(this);
    width_ = width;
    height_ = height;
}

void PageGeometryImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    XferFinite(s, width_);
    XferFinite(s, height_);
}

// ---- SpreadGeometryImpl ---------------------------------------------------------

PMRect SpreadGeometryImpl::GetPathBoundingBox() const {
    const IDataBase* db = ::GetDataBase(this);
    // Pages stand side by side, so widths add up while the tallest page sets the height: 612 by
    // 792 next to 400 by 1000 gives 1012 by 1000. A spread without pages gives a rectangle of no
    // size.
    PMReal width = 0, height = 0;
    for (UID page : PagesOf(db, ::GetUID(this))) {
        Held<PageGeometryImpl> geometry(db, page, IID_IGEOMETRY);
        if (!geometry) continue;
        width += geometry->Width();
        height = std::max(height, geometry->Height());
    }
    return PMRect(0, 0, width, height);
}

// A spread's parent space is the pasteboard, so this is already the whole way out.
PMMatrix SpreadGeometryImpl::GetInnerToParentMatrix() const {
    return SpreadToPasteboard(::GetDataBase(this), ::GetUID(this));
}

// ---- lists -------------------------------------------------------------------------

UID UIDVector::At(int32_t index) const {
    // Any index outside the list answers kInvalidUID, so the callers below can pass theirs on
    // unchecked.
    return index >= 0 && index < Count() ? uids_[static_cast<std::size_t>(index)] : kInvalidUID;
}

// The invalid UID is never found, even if the list holds one.
int32_t UIDVector::IndexOf(UID uid) const {
    auto it = std::find(uids_.begin(), uids_.end(), uid);
    return it == uids_.end() || !uid.IsValid() ? -1 : static_cast<int32_t>(it - uids_.begin());
}

// The list is a plain value inside its owner, so the owner is passed in to be marked changed. An
// index below zero or beyond the end appends.
void UIDVector::Insert(const IPMUnknown* self, UID uid, int32_t index) {
    PreDirty(self);
    const int32_t at = index < 0 || index > Count() ? Count() : index;
    uids_.insert(uids_.begin() + at, uid);
}

// Removes the first match only, and marks the owner only when there is one.
bool UIDVector::Remove(const IPMUnknown* self, UID uid) {
    auto it = std::find(uids_.begin(), uids_.end(), uid);
    if (it == uids_.end()) return false;
    PreDirty(self);
    uids_.erase(it);
    return true;
}

// Writes no version of its own: each owner transfers its version before it calls this.
void UIDVector::Xfer(IPMStream* s) {
    uint32_t count = static_cast<uint32_t>(uids_.size());
    if (!XferCount(s, count, 4)) return;
    if (s->IsReading()) uids_.assign(count, kInvalidUID);
    for (UID& uid : uids_) s->XferUID(uid);
}

ISpread* SpreadListImpl::QueryNthSpread(int32_t index) const {
    return Query<ISpread>(::GetDataBase(this), list_.At(index)).forget();
}

void SpreadListImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) list_.Xfer(s);
}

// Either form of the name will do: a master with prefix A and name Master is found by both Master
// and A-Master. The first match in list order wins, and entries that yield no master spread are
// passed over.
UID MasterSpreadListImpl::FindMasterSpread(const PMString& name) const {
    const IDataBase* db = ::GetDataBase(this);
    for (UID uid : list_.UIDs()) {
        InterfacePtr<IMasterSpread> master = Query<IMasterSpread>(db, uid);
        if (master && (master->GetName() == name || master->GetFullName() == name)) return uid;
    }
    return kInvalidUID;
}

void MasterSpreadListImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) list_.Xfer(s);
}

IDocumentLayer* LayerListImpl::QueryNthLayer(int32_t index) const {
    return Query<IDocumentLayer>(::GetDataBase(this), list_.At(index)).forget();
}

// The pages layer is skipped, so it cannot be reached by name even when its name matches.
UID LayerListImpl::FindByName(const PMString& name) const {
    const IDataBase* db = ::GetDataBase(this);
    for (UID uid : list_.UIDs()) {
        InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, uid);
        if (layer && !layer->IsPagesLayer() && layer->GetName() == name) return uid;
    }
    return kInvalidUID;
}

UID LayerListImpl::GetActiveLayerUID() const {
    // Only positions from 1 on count as active. A stored layer that has left the list, or stands
    // at 0, gives way to the layer at 1, or to kInvalidUID when the list is that short.
    if (list_.IndexOf(active_) > 0) return active_;
    return list_.At(1);  // the first user layer
}

// The layer is not checked against the list here; GetActiveLayerUID does that at each question, so
// removing a layer needs no repair of active_.
void LayerListImpl::SetActiveLayer(UID layer) { Change(this, active_, layer); }

void LayerListImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    list_.Xfer(s);
    s->XferUID(active_);
}

// The five values change together under one PreDirty, or not at all when they are equal to the
// present ones.
void DocumentLayerImpl::Set(const PMString& name, bool visible, bool locked, bool printable, bool pagesLayer) {
    if (name == name_ && visible == visible_ && locked == locked_ && printable == printable_ && pagesLayer == pages_) {
        return;
    }
    PreDirty(this);
    name_ = name;
    visible_ = visible;
    locked_ = locked;
    printable_ = printable;
    pages_ = pagesLayer;
}

void DocumentLayerImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferString(name_);
    s->XferBool(visible_);
    s->XferBool(locked_);
    s->XferBool(printable_);
    s->XferBool(pages_);
}

IDocumentLayer* SpreadLayerImpl::QueryDocLayer() const {
    return Query<IDocumentLayer>(::GetDataBase(this), docLayer_).forget();
}

// A spread layer's parent in the tree is its spread, so no separate link is stored.
UID SpreadLayerImpl::GetSpreadUID() const { return Parent(::GetDataBase(this), ::GetUID(this)); }

// This and the next two questions are passed to the document layer. When there is none they answer
// false: not the pages layer, not visible, not locked.
bool SpreadLayerImpl::IsPagesLayer() const {
    InterfacePtr<IDocumentLayer> layer(QueryDocLayer());
    return layer && layer->IsPagesLayer();
}

bool SpreadLayerImpl::IsVisible() const {
    InterfacePtr<IDocumentLayer> layer(QueryDocLayer());
    return layer && layer->IsVisible();
}

bool SpreadLayerImpl::IsLocked() const {
    InterfacePtr<IDocumentLayer> layer(QueryDocLayer());
    return layer && layer->IsLocked();
}

void SpreadLayerImpl::SetDocLayer(UID layer) { Change(this, docLayer_, layer); }

void SpreadLayerImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) s->XferUID(docLayer_);
}

PMString MasterSpreadImpl::GetFullName() const {
    PMString full = prefix_;
    // Set on the copy, so the stored prefix keeps its own setting.
    full.SetTranslatable(false);
    // The hyphen appears only with a prefix: A and Master give A-Master, while an empty prefix
    // gives Master alone.
    if (!prefix_.IsEmpty()) full.Append(PMString(u"-", PMString::kNoTranslate));
    full.Append(name_);
    return full;
}

void MasterSpreadImpl::Set(const PMString& name, const PMString& prefix, UID basedOn) {
    if (name == name_ && prefix == prefix_ && basedOn == basedOn_) return;
    PreDirty(this);
    name_ = name;
    prefix_ = prefix;
    basedOn_ = basedOn;
}

void MasterSpreadImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferString(name_);
    s->XferString(prefix_);
    s->XferUID(basedOn_);
}

// Answers the page's copy of a master item, or kInvalidUID when the page has not overridden it.
UID PageMasterImpl::GetOverride(UID masterItem) const {
    for (const auto& [item, copy] : overrides_) {
        if (item == masterItem) return copy;
    }
    return kInvalidUID;
}

UID PageMasterImpl::GetNthOverriddenItem(int32_t index) const {
    return index >= 0 && index < GetOverrideCount() ? overrides_[static_cast<std::size_t>(index)].first
                                                    : kInvalidUID;
}

UID PageMasterImpl::GetNthOverride(int32_t index) const {
    return index >= 0 && index < GetOverrideCount() ? overrides_[static_cast<std::size_t>(index)].second
                                                    : kInvalidUID;
}

// Sets the master and the index under one change. The overrides are left as they are; clearing
// them is a separate call.
void PageMasterImpl::SetMaster(UID master, int32_t index) {
    if (master == master_ && index == index_) return;
    PreDirty(this);
    master_ = master;
    index_ = index;
}

// Marked before the search because both outcomes change the list. An item that already has an
// entry gets its copy replaced, so each master item added here appears once.
void PageMasterImpl::AddOverride(UID masterItem, UID copy) {
    PreDirty(this);
    for (auto& entry : overrides_) {
        if (entry.first == masterItem) {
            entry.second = copy;
            return;
        }
    }
    overrides_.emplace_back(masterItem, copy);
}

// Searches by the copy and not by the master item, and drops the whole pair, so GetOverride then
// finds no override for that item.
void PageMasterImpl::ForgetCopy(UID copy) {
    auto it = std::find_if(overrides_.begin(), overrides_.end(), [&](const auto& e) { return e.second == copy; });
    if (it == overrides_.end()) return;
    PreDirty(this);
    overrides_.erase(it);
}

void PageMasterImpl::ClearOverrides() {
    if (overrides_.empty()) return;
    PreDirty(this);
    overrides_.clear();
}

void PageMasterImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferUID(master_);
    s->XferInt32(index_);
    uint32_t count = static_cast<uint32_t>(overrides_.size());
    // 8 for a pair of UIDs, against the 4 passed for lists of single ones.
    if (!XferCount(s, count, 8)) return;
    if (s->IsReading()) overrides_.assign(count, {});
    for (auto& [item, copy] : overrides_) {
        s->XferUID(item);
        s->XferUID(copy);
    }
}

// ---- sections ---------------------------------------------------------------------

bool SectionListImpl::GetNthSection(int32_t index, SectionSettings* out) const {
    if (index < 0 || index >= GetSectionCount()) return false;
    // A null output is allowed and turns the call into a test of the index.
    if (out) *out = sections_[static_cast<std::size_t>(index)];
    return true;
}

int32_t SectionListImpl::GetSectionOfPage(UID page) const {
    const std::vector<UID> pages = DocumentPages(::GetDataBase(this));
    auto at = std::find(pages.begin(), pages.end(), page);
    if (at == pages.end()) return -1;
    // Keeps the last section in the list that starts at or before the page, which relies on the
    // sections being in page order. With starts at page indexes 0 and 4, the page at index 5 gets
    // section 1.
    int32_t found = -1;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        auto start = std::find(pages.begin(), pages.end(), sections_[i].startPage);
        if (start != pages.end() && start <= at) found = static_cast<int32_t>(i);
    }
    // A page ahead of every section start belongs to section 0, in keeping with GetPageNumber,
    // which counts the first section from the first page. Without sections the answer stays -1.
    return found < 0 && !sections_.empty() ? 0 : found;
}

bool SectionListImpl::IsAutoNumbered(int32_t index) const {
    return index >= 0 && index < GetSectionCount() && sections_[static_cast<std::size_t>(index)].autoNumber;
}

// Answers 0 for a page that is not in the document. Example: sections start at page indexes 0
// (automatic), 4 (starting at 10) and 6 (automatic). For the page at index 7 the running number
// goes 1, 10, then 10 + (6 - 4) = 12, and the answer is 12 + (7 - 6) = 13.
int32_t SectionListImpl::GetPageNumber(UID page) const {
    const std::vector<UID> pages = DocumentPages(::GetDataBase(this));
    auto at = std::find(pages.begin(), pages.end(), page);
    if (at == pages.end()) return 0;
    const auto target = static_cast<int32_t>(at - pages.begin());
    // Walk the sections in page order, carrying the number on.
    int32_t number = 0;
    int32_t position = 0;  // the page index the running number belongs to
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        auto start = std::find(pages.begin(), pages.end(), sections_[i].startPage);
        // The first section counts from page index 0 wherever its start page is, so the document's
        // first pages always have a section to number them.
        const int32_t first = i == 0 ? 0 : static_cast<int32_t>(start - pages.begin());
        // A later section whose start page is gone is passed over, and the numbering runs on from
        // the section before it.
        if (i > 0 && start == pages.end()) continue;
        // The sections are taken to be in page order, so none after this one can affect the page.
        if (first > target) break;
        // An automatic section goes on from the running number by the pages in between; the first
        // has nothing before it and starts at 1.
        const int32_t startNumber = sections_[i].autoNumber ? (i == 0 ? 1 : number + (first - position)) 
                                                            : sections_[i].startNumber;
        number = startNumber;
        position = first;
    }
    return number + (target - position);
}

// Marks the object changed on every call, since the lists are not compared.
void SectionListImpl::SetSections(std::vector<SectionSettings> sections) {
    PreDirty(this);
    sections_ = std::move(sections);
}

void SectionListImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    uint32_t count = static_cast<uint32_t>(sections_.size());
    if (!XferCount(s, count, 20)) return;
    // Sized with default settings first; the loop then fills each section in place. The field
    // order below is the record's layout, so reading and writing stay in step.
    if (s->IsReading()) sections_.assign(count, SectionSettings());
    for (SectionSettings& section : sections_) {
        s->XferUID(section.startPage);
        s->XferBool(section.autoNumber);
        s->XferInt32(section.startNumber);
        XferClass(s, section.style);
        s->XferString(section.prefix);
        s->XferString(section.marker);
        s->XferBool(section.includePrefix);
    }
}

// Width, height and pages per spread change under one PreDirty; nothing is marked when all three
// are the same.
void PageSetupPrefsImpl::Set(PMReal width, PMReal height, int32_t pagesPerSpread) {
    if (width == width_ && height == height_ && pagesPerSpread == perSpread_) return;
    PreDirty(this);
    width_ = width;
    height_ = height;
    perSpread_ = pagesPerSpread;
}

void PageSetupPrefsImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    XferFinite(s, width_);
    XferFinite(s, height_);
    s->XferInt32(perSpread_);
}

// ---- page items ---------------------------------------------------------------------

bool FrameContentKindImpl::HasContent() const { return !Children(::GetDataBase(this), ::GetUID(this)).empty(); }

void FrameContentKindImpl::SetContentKind(ContentKind kind) { Change(this, kind_, kind); }

void FrameContentKindImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    int32_t kind = kind_;
    s->XferInt32(kind);
    if (s->IsReading()) {
        // Checked before the cast, so a number outside the enum fails the record and kind_ keeps
        // its former value.
        if (kind < kUnassigned || kind > kGraphic) FailStream(s);
        else kind_ = ContentKind(kind);
    }
}

// This class and the next two each store a single flag, so Change is the whole setter and a
// repeated value marks nothing.
void LockPositionImpl::SetLocked(bool locked) { Change(this, locked_, locked); }
void LockPositionImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) s->XferBool(locked_);
}

void ItemVisibilityImpl::SetHidden(bool hidden) { Change(this, hidden_, hidden); }
void ItemVisibilityImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) s->XferBool(hidden_);
}

void MasterItemSettingImpl::SetAllowOverride(bool allow) { Change(this, allow_, allow); }
void MasterItemSettingImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) s->XferBool(allow_);
}

// Frame and index name one anchor together, so they are compared and replaced as a pair.
void InlineDataImpl::SetAnchor(UID frame, int32_t index) {
    if (frame == frame_ && index == index_) return;
    PreDirty(this);
    frame_ = frame;
    index_ = index;
}

void InlineDataImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferUID(frame_);
    s->XferInt32(index_);
}

// Replaces the whole set of values at once. Every field takes part in the comparison, so a new
// field in GraphicValues must be added here too, or a change to it alone would be dropped.
void GraphicStyleImpl::SetValues(const GraphicValues& values) {
    const GraphicValues& v = values;
    if (v.fill == v_.fill && v.stroke == v_.stroke && v.fillTint == v_.fillTint && v.strokeTint == v_.strokeTint &&
        v.weight == v_.weight && v.strokeType == v_.strokeType && v.alignment == v_.alignment &&
        v.nonPrinting == v_.nonPrinting) {
        return;
    }
    PreDirty(this);
    v_ = values;
}

void GraphicStyleImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferUID(v_.fill);
    s->XferUID(v_.stroke);
    XferFinite(s, v_.fillTint);
    XferFinite(s, v_.strokeTint);
    XferFinite(s, v_.weight);
    XferClass(s, v_.strokeType);
    s->XferInt32(v_.alignment);
    // The getter casts this number to the enum without a check, so the range is enforced when the
    // record is read.
    if (s->IsReading() && (v_.alignment < IGraphicStyle::kCentre || v_.alignment > IGraphicStyle::kOutside)) {
        FailStream(s);
    }
    s->XferBool(v_.nonPrinting);
}

// ---- swatches -----------------------------------------------------------------------

UID SwatchListImpl::FindSwatch(const PMString& name) const {
    // Compares exact names in list order and answers the first match; an entry that yields no
    // swatch is passed over.
    const IDataBase* db = ::GetDataBase(this);
    for (UID uid : list_.UIDs()) {
        InterfacePtr<ISwatch> swatch = Query<ISwatch>(db, uid);
        if (swatch && swatch->GetName() == name) return uid;
    }
    return kInvalidUID;
}

void SwatchListImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) list_.Xfer(s);
}

void SwatchImpl::GetCMYK(PMReal* c, PMReal* m, PMReal* y, PMReal* k) const {
    // Each output may be null, so a caller can ask for single components.
    if (c) *c = cmyk_[0];
    if (m) *m = cmyk_[1];
    if (y) *y = cmyk_[2];
    if (k) *k = cmyk_[3];
}

// Unlike most setters here it compares nothing, so each call marks the swatch changed.
void SwatchImpl::Set(const PMString& name, Kind kind, PMReal c, PMReal m, PMReal y, PMReal k, PMReal tint) {
    PreDirty(this);
    name_ = name;
    kind_ = kind;
    cmyk_[0] = c;
    cmyk_[1] = m;
    cmyk_[2] = y;
    cmyk_[3] = k;
    tint_ = tint;
}

void SwatchImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferString(name_);
    int32_t kind = kind_;
    s->XferInt32(kind);
    if (s->IsReading()) {
        // As with the content kind, the range is checked before the cast and a bad number leaves
        // kind_ as it was.
        if (kind < kNone || kind > kPaper) FailStream(s);
        else kind_ = Kind(kind);
    }
    // Four components are always stored, so no count goes before them; the tint follows.
    for (PMReal& v : cmyk_) XferFinite(s, v);
    XferFinite(s, tint_);
}

REGISTER_PERSISTENT_IMPLEMENTATION(HierarchyImpl, kHierarchyImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(ItemGeometryImpl, kItemGeometryImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(PageGeometryImpl, kPageGeometryImpl.Get());
// Registered without persistence, unlike its neighbours: this geometry is worked out from the
// pages and has no ReadWrite.
REGISTER_IMPLEMENTATION(SpreadGeometryImpl, kSpreadGeometryImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(SpreadListImpl, kSpreadListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(MasterSpreadListImpl, kMasterSpreadListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(LayerListImpl, kLayerListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(DocumentLayerImpl, kDocumentLayerImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(SpreadLayerImpl, kSpreadLayerImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(MasterSpreadImpl, kMasterSpreadImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(PageMasterImpl, kPageMasterImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(SectionListImpl, kSectionListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(PageSetupPrefsImpl, kPageSetupPrefsImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(FrameContentKindImpl, kFrameContentKindImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(LockPositionImpl, kLockPositionImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(ItemVisibilityImpl, kItemVisibilityImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(MasterItemSettingImpl, kMasterItemSettingImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(InlineDataImpl, kInlineDataImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(GraphicStyleImpl, kGraphicStyleImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(SwatchListImpl, kSwatchListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(SwatchImpl, kSwatchImpl.Get());

}  // namespace host::layout
