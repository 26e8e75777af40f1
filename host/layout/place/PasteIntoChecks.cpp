// What paste-into asks of a frame: the kind of its path and whether it
// takes the item.
#include <cmath>

#include "CPMUnknown.h"
#include "CommandSupport.h"
#include "GeometryImpls.h"
#include "IPasteIntoCheck.h"
#include "IPathUtils.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlaceSupport.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

// Tells what kind of path a frame has, gives its outline in the content's coordinates and decides
// whether a frame takes an item. Area sums the cross products of neighbouring points, with the
// last joined to the first, and drops the sign, so the direction of the path does not matter.
// ClassifyPath uses it to tell a flat path from a real shape. PasteIntoCheck works by itself and
// changes nothing.
double Area(const std::vector<PMPoint>& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const PMPoint& q = p[(i + 1) % p.size()];
        a += p[i].X() * q.Y() - q.X() * p[i].Y();
    }
    return std::fabs(a) / 2;
}

class PathUtils : public CPMUnknown<IPathUtils> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t ClassifyPath(const UIDRef& item) const override {
        layout::Held<layout::ItemGeometryImpl> geometry(item.GetDataBase(), item.GetUID(), IID_IGEOMETRY);
        if (!geometry || geometry->Path().empty()) return kNoPath;
        const std::vector<PMPoint>& path = geometry->Path();
        // Three points on one line, such as (0,0), (10,0) and (20,0), enclose no area and count as
        // a line despite their number.
        if (path.size() < 3 || Area(path) < 1e-8) return kLinePath;
        return geometry->PathIsRectangle() ? kRectanglePath : kPolygonPath;
    }
    int32_t IsLinePathClass(int32_t pathClass) const override {
        // An item without a path is treated like a line here.
        return pathClass == kLinePath || pathClass == kNoPath ? 1 : 0;
    }
    bool GetFrameOutline(const UIDRef& content, std::vector<PMPoint>* out) const override {
        if (!out) return false;
        // Cleared before the checks, so a failed call leaves an empty outline and not an old one.
        out->clear();
        IDataBase* db = content.GetDataBase();
        if (!db || !db->IsValidUID(content.GetUID())) return false;
        const UID frame = layout::Parent(db, content.GetUID());
        layout::Held<layout::ItemGeometryImpl> geometry(db, frame, IID_IGEOMETRY);
        PMMatrix toContent = layout::InnerToParent(db, content.GetUID());
        // Invert changes toContent in place, turning content-to-frame into frame-to-content; a
        // matrix that cannot be inverted gives no outline. With content at scale 0.5 and no
        // offset, a frame point at 100 becomes 200.
        if (!geometry || db->GetClass(frame) != kSplineItemBoss || !toContent.Invert()) return false;
        for (const PMPoint& p : geometry->Path()) out->push_back(toContent.TransformPoint(p));
        return true;
    }
};

class PasteIntoCheck : public CPMUnknown<IPasteIntoCheck> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t CanPasteInto(const UIDRef& item) const override {
        // The frame is the object this interface sits on; item is what would go in and may live in
        // another database.
        const UIDRef frame = ::GetUIDRef(this);
        IDataBase* db = item.GetDataBase();
        if (!frame.GetDataBase() || !db || layout::IsItemLocked(frame.GetDataBase(), frame.GetUID())) return 0;
        if (!db->IsValidUID(item.GetUID())) return 0;
        if (IsPlacedItem(db, item.GetUID())) return 1;
        // Another frame's content stays where it is.
        const UID parent = layout::Parent(db, item.GetUID());
        // A page item qualifies only if its parent is not a page item itself.
        return layout::IsPageItem(db, item.GetUID()) && !(parent.IsValid() && layout::IsPageItem(db, parent)) ? 1 : 0;
    }
};

REGISTER_IMPLEMENTATION(PathUtils, kPathUtilsImpl.Get());
REGISTER_IMPLEMENTATION(PasteIntoCheck, kPasteIntoCheckImpl.Get());

}  // namespace
}  // namespace host::place
