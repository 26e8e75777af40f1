/*
 * Works out the bounds of page items, pages and spreads, and the matrices that carry them from
 * their own space to the parent, the spread or the pasteboard. The base class maps boxes that the
 * derived classes supply. An item stores a path and a matrix, and is measured from its children
 * when the path is empty. A page stores its size and gets its place from the pages before it,
 * while a spread is measured from its pages. Where a spread has kept page records, they are
 * consulted before its live pages. Setters return early when nothing changes and otherwise call
 * PreDirty before they write.
 */
#include "GeometryImpls.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "IAnchoredPosition.h"
#include "ISpread.h"
#include "KeptPages.h"
#include "LayoutImplSupport.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host::layout {

using namespace stored;

PMRect GeometryBase::GetBBox(const PMMatrix& innerToTarget) const {
    return MapRect(innerToTarget, GetStrokeBoundingBox());
}

PMRect GeometryBase::GetBoundsOfKind(BoundsKind kind, const PMMatrix& innerToTarget) const {
    switch (kind) {
        case BoundsKind::kPath: return MapRect(innerToTarget, GetPathBoundingBox());
        case BoundsKind::kStroke: return MapRect(innerToTarget, GetStrokeBoundingBox());
    }
    // Reached for a value outside the two kinds, which a cast could produce.
    return PMRect();
}

PMMatrix GeometryBase::GetInnerToSpreadMatrix() const { return InnerToSpread(::GetDataBase(this), ::GetUID(this)); }

PMMatrix GeometryBase::GetInnerToPasteboardMatrix() const {
    return InnerToPasteboard(::GetDataBase(this), ::GetUID(this));
}

// Climbs from this object and appends one matrix for each parent passed, so the result maps inner
// space to the ancestor. Asked for the object itself it gives the identity. The out pointer may be
// null when the caller just wants to know whether the ancestor lies above.
bool GeometryBase::GetInnerToArbitraryParentMatrix(UID ancestor, PMMatrix* out) const {
    const IDataBase* db = ::GetDataBase(this);
    PMMatrix m;
    for (UID uid = ::GetUID(this); uid.IsValid(); uid = Parent(db, uid)) {
        if (uid == ancestor) {
            if (out) *out = m;
            return true;
        }
        // A spread layer stands for its spread: it adds no space.
        if (IsSpread(db, uid)) break;
        m.PostConcat(InnerToParent(db, uid));
    }
    // Covers a spread layer that the climb did not meet: it shares the space of its spread, so the
    // answer is the matrix to the spread, provided that both are on the same one.
    if (IsSpreadLayer(db, ancestor) && SpreadOf(db, ancestor) == SpreadOf(db, ::GetUID(this))) {
        if (out) *out = InnerToSpread(db, ::GetUID(this));
        return true;
    }
    return false;
}

PMRect GeometryBase::TransformInnerRectToPasteboard(const PMRect& innerRect) const {
    return MapRect(GetInnerToPasteboardMatrix(), innerRect);
}


PMRect ItemGeometryImpl::GetPathBoundingBox() const {
    if (!path_.empty()) {
        // Starts from the first point and not from zero, so the origin does not stretch the box:
        // the points (10, 20) and (30, 5) give left 10, top 5, right 30, bottom 20.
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
    bool any = false;
    PMRect box;
    for (UID child : Children(db, ::GetUID(this))) {
        if (!Has(db, child, IID_IGEOMETRY)) continue;
        const PMRect r = MapRect(InnerToParent(db, child), PathBox(db, child));
        // The first box is taken as it is; a union with the default rectangle could pull in an
        // area that no member covers.
        box = any ? UnionRect(box, r) : r;
        any = true;
    }
    return box;
}

PMMatrix ItemGeometryImpl::GetInnerToParentMatrix() const {
    const IDataBase* db = ::GetDataBase(this);
    const UID self = ::GetUID(this);
    // Other items use their stored matrix; just an inline object is placed from where the text put
    // it.
    if (!db || db->GetClass(self) != kInlineBoss) return matrix_;
    // A frame of the story may itself be anchored in it: placing the object
    // asks where that frame lies, which may ask for this object again.
    static std::vector<const ItemGeometryImpl*> placing;
    // The list holds the objects being placed at this moment. Meeting this one again means that
    // the question has come full circle, and the stored matrix ends the recursion.
    if (std::find(placing.begin(), placing.end(), this) != placing.end()) return matrix_;
    placing.push_back(this);
    // Takes the entry off again on each way out, including the early return below. An entry left
    // behind would make later calls take the object for one still being placed.
    struct Done {
        ~Done() { placing.pop_back(); }
    } done;
    InterfacePtr<IAnchoredPosition> position(this, IID_IANCHOREDPOSITION);
    UIDRef frame;
    PMRect box;
    if (!position || !position->GetComposedBox(&frame, &box)) return matrix_;
    // The members' box onto the box the text set, in the frame that shows
    // the anchor, then into the anchoring frame's space.
    const PMRect members = GetPathBoundingBox();
    // A pure shift, with no scaling or rotation: members starting at (5, 10) and a composed box at
    // (100, 200) give a move of 95 and 190.
    PMMatrix m(1, 0, 0, 1, box.Left() - members.Left(), box.Top() - members.Top());
    const UID parent = Parent(db, self);
    // The box is in the space of the frame that shows the anchor, which may differ from the
    // parent. The way leads up to the spread and then down through the inverse of the parent's
    // matrix; the two steps cannot be swapped.
    if (frame.GetUID() != parent) {
        m.PostConcat(InnerToSpread(db, frame.GetUID()));
        m.PostConcat(Inverse(InnerToSpread(db, parent)));
    }
    return m;
}

PMRect ItemGeometryImpl::GetStrokeBoundingBox() const {
    const IDataBase* db = ::GetDataBase(this);
    if (path_.empty()) {
        bool any = false;
        PMRect box;
        for (UID child : Children(db, ::GetUID(this))) {
            if (!Has(db, child, IID_IGEOMETRY)) continue;
            // Uses the stroke box of the member, where GetPathBoundingBox uses the path box;
            // otherwise the two walks are alike.
            const PMRect r = MapRect(InnerToParent(db, child), StrokeBox(db, child));
            box = any ? UnionRect(box, r) : r;
            any = true;
        }
        return box;
    }
    PMRect box = GetPathBoundingBox();
    InterfacePtr<IGraphicStyle> style(this, IID_IGRAPHICSTYLE);
    // Without a style or a positive weight there is no stroke to add, so the path box is the
    // answer.
    if (!style || style->GetStrokeWeight() <= 0) return box;
    PMReal grow = 0;
    // How far the stroke reaches beyond the path: a weight of 4 adds 0 on each side when inside, 4
    // when outside and 2 when centred, which is the default case.
    switch (style->GetStrokeAlignment()) {
        case IGraphicStyle::kInside: grow = 0; break;
        case IGraphicStyle::kOutside: grow = style->GetStrokeWeight(); break;
        default: grow = style->GetStrokeWeight() / 2; break;
    }
    return PMRect(box.Left() - grow, box.Top() - grow, box.Right() + grow, box.Bottom() + grow);
}

PMRect ItemGeometryImpl::GetBBox(const PMMatrix& innerToTarget) const {
    // An item without a path does not map its finished box. Its children are mapped to the target
    // one by one, since the box of a rotated box would be larger than what the children cover.
    if (!path_.empty()) return MapRect(innerToTarget, GetStrokeBoundingBox());
    const IDataBase* db = ::GetDataBase(this);
    bool any = false;
    PMRect box;
    for (UID child : Children(db, ::GetUID(this))) {
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, child);
        if (!geometry) continue;
        PMMatrix m = geometry->GetInnerToParentMatrix();
        // The order matters: first from the child to this item, then on to the target. A nested
        // group repeats this with the combined matrix.
        m.PostConcat(innerToTarget);
        const PMRect r = geometry->GetBBox(m);
        box = any ? UnionRect(box, r) : r;
        any = true;
    }
    return box;
}

bool ItemGeometryImpl::PathIsRectangle() const {
    if (path_.size() != 4) return false;
    const PMRect box = GetPathBoundingBox();
    // The points must run left top, right top, right bottom, left bottom, as SetPathRect lays them
    // down. The same rectangle begun at another corner is not recognized.
    const PMPoint corners[4] = {box.LeftTop(), box.RightTop(), box.RightBottom(), box.LeftBottom()};
    for (int i = 0; i < 4; ++i) {
        if (!(path_[static_cast<std::size_t>(i)] == corners[i])) return false;
    }
    return true;
}

void ItemGeometryImpl::SetPath(std::vector<PMPoint> path) {
    // The sizes are compared first because std::equal reads as many points from the old path as
    // the new one has.
    if (path.size() == path_.size() && std::equal(path.begin(), path.end(), path_.begin())) return;
    PreDirty(this);
    path_ = std::move(path);
}

void ItemGeometryImpl::SetPathRect(const PMRect& r) {
    SetPath({r.LeftTop(), r.RightTop(), r.RightBottom(), r.LeftBottom()});
}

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
    // The count is checked before the path is sized from it; on failure the path keeps its old
    // points, though the matrix has already been read.
    if (!XferCount(s, count, 16)) return;
    if (s->IsReading()) path_.assign(count, PMPoint());
    for (PMPoint& p : path_) {
        // The coordinates go through local variables so that one loop can both write them and take
        // back what was read.
        PMReal x = p.X(), y = p.Y();
        XferFinite(s, x);
        XferFinite(s, y);
        p = PMPoint(x, y);
    }
}


PMMatrix PageGeometryImpl::GetInnerToParentMatrix() const {
    const IDataBase* db = ::GetDataBase(this);
    const UID self = ::GetUID(this);
    const UID spread = SpreadOf(db, self);
    // Kept records are asked first; a page that is not among them falls through to the walk over
    // the live pages.
    if (const std::vector<KeptPage>* kept = KeptPagesOf(db, spread)) {
        for (const KeptPage& page : *kept)
            if (page.page == self) return PMMatrix(1, 0, 0, 1, page.x, 0);
    }
    PMReal x = 0;
    for (UID page : PagesOf(db, spread)) {
        // Stops before adding the page's own width: with widths of 200, 200 and 300, the third
        // page starts at 400. Pages stand side by side with their tops at 0.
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
    // Width and height follow the version in this fixed order, for reading and writing alike.
    if (!XferVersion(s, kVersion)) return;
    XferFinite(s, width_);
    XferFinite(s, height_);
}


PMRect SpreadGeometryImpl::GetPathBoundingBox() const {
    const IDataBase* db = ::GetDataBase(this);
    PMReal width = 0, height = 0;
    // Records that exist replace the live pages entirely, even if none of them has a size, in
    // which case the box is empty.
    if (const std::vector<KeptPage>* kept = KeptPagesOf(db, ::GetUID(this))) {
        for (const KeptPage& page : *kept) {
            if (!page.sized) continue;
            width += page.width;
            height = std::max(height, page.height);
        }
        return PMRect(0, 0, width, height);
    }
    for (UID page : PagesOf(db, ::GetUID(this))) {
        Held<PageGeometryImpl> geometry(db, page, IID_IGEOMETRY);
        if (!geometry) continue;
        // Widths add up and the tallest page sets the height: pages of 200 by 300 and 200 by 400
        // make a box of 400 by 400.
        width += geometry->Width();
        height = std::max(height, geometry->Height());
    }
    return PMRect(0, 0, width, height);
}

// For a spread the parent space is the pasteboard, so its place comes from SpreadToPasteboard and
// not from a stored matrix.
PMMatrix SpreadGeometryImpl::GetInnerToParentMatrix() const {
    return SpreadToPasteboard(::GetDataBase(this), ::GetUID(this));
}

REGISTER_PERSISTENT_IMPLEMENTATION(ItemGeometryImpl, kItemGeometryImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(PageGeometryImpl, kPageGeometryImpl.Get());
// Registered without persistence, unlike the two above: its answers are worked out from the pages
// at each call.
REGISTER_IMPLEMENTATION(SpreadGeometryImpl, kSpreadGeometryImpl.Get());

}  // namespace host::layout
