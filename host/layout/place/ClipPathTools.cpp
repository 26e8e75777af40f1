// The clipping-path generator and the path offsetter.
#include <cmath>

#include "CPMUnknown.h"
#include "IClippingPathGenerator.h"
#include "IPathGeometry.h"
#include "IPathOffsetter.h"
#include "LayoutModel.h"
#include "PlaceSupport.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

// Makes rectangular clipping paths from an item's bounds, and grows or shrinks closed paths by a
// distance. The generator keeps the settings it is given unchecked; they are tested here only when
// Generate runs, which then replaces the whole contents of the path passed in. The offsetter keeps
// no state: it sends each closed subpath through OffsetPolygon, carries open ones over unchanged
// and rebuilds the path from the results.
bool Usable(const ClippingPathGenSettings& s) {
    return s.channel >= 0 && (s.value == 72 || s.value == 96) && s.mode >= 0 && s.mode <= 3 &&
           std::isfinite(s.threshold) && s.threshold >= 0 && std::isfinite(s.tolerance) && s.tolerance >= 0;
}

// No pixel tracing here: every mode gives the picture's bounds, so the path
// is the same whatever the channel, threshold or invert setting.
class ClippingPathGenerator : public CPMUnknown<IClippingPathGenerator> {
public:
    using CPMUnknown::CPMUnknown;

    void SetSettings(const ClippingPathGenSettings& settings) override { settings_ = settings; }
    const ClippingPathGenSettings& GetSettings() const override { return settings_; }

    ErrorCode Generate(const UIDRef& target, IPathGeometry* into) override {
        IDataBase* db = target.GetDataBase();
        const UID item = db ? PlacedItemOf(db, target.GetUID()) : kInvalidUID;
        // All refusals happen before the loop below empties the path, so a failed call leaves the
        // caller's path as it was.
        if (!into || !item.IsValid() || !Usable(settings_)) return kFailure;
        const PMRect r = layout::PathBox(db, item);
        while (into->GetNumPaths() > 0) into->RemovePath(into->GetNumPaths() - 1);
        // The four corners run round the box without repeating the first, since the closed flag
        // supplies the last edge.
        into->AddPath({PMPoint(r.Left(), r.Top()), PMPoint(r.Right(), r.Top()), PMPoint(r.Right(), r.Bottom()),
                       PMPoint(r.Left(), r.Bottom())},
                      true);
        into->SetGenerationFlag(kPathGenFlagBoundsKey, 1);
        into->SetGenerationFlag(kPathGenFlagInvertFreeKey, 1);
        return kSuccess;
    }

private:
    ClippingPathGenSettings settings_;
};

// Shoelace sum, whose sign tells the winding: (0,0), (10,0), (10,10), (0,10) gives 200 / 2 = 100,
// and the reverse order gives -100. An empty list skips the loop, so the modulo never sees zero,
// and gives 0.
double SignedArea(const std::vector<PMPoint>& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const PMPoint& q = p[(i + 1) % p.size()];
        a += p[i].X() * q.Y() - q.X() * p[i].Y();
    }
    return a / 2;
}

// One closed polygon offset with mitred corners; empty when it vanishes or
// turns inside out.
std::vector<PMPoint> OffsetPolygon(const std::vector<PMPoint>& given, double d) {
    // A repeated point (the closing one among them) makes no edge.
    std::vector<PMPoint> p;
    for (const PMPoint& q : given) {
        // Each point is compared with the last one kept, not with its neighbour in the input, so a
        // run of tiny steps cannot slip through as separate short edges.
        if (p.empty() || std::fabs(q.X() - p.back().X()) > 1e-9 || std::fabs(q.Y() - p.back().Y()) > 1e-9) {
            p.push_back(q);
        }
    }
    while (p.size() > 1 && std::fabs(p.front().X() - p.back().X()) <= 1e-9 &&
           std::fabs(p.front().Y() - p.back().Y()) <= 1e-9) {
        p.pop_back();
    }
    const std::size_t n = p.size();
    const double area = SignedArea(p);
    // Without three points and a measurable area there is no inside, and the sign used next would
    // mean nothing.
    if (n < 3 || std::fabs(area) < 1e-12) return {};
    // Flips the normals for the opposite winding, so a positive distance grows the shape whichever
    // way its points run.
    const double side = area > 0 ? 1 : -1;
    std::vector<PMPoint> normals(n);  // outward normal of the edge i -> i + 1
    for (std::size_t i = 0; i < n; ++i) {
        const PMPoint& a = p[i];
        const PMPoint& b = p[(i + 1) % n];
        const double dx = b.X() - a.X(), dy = b.Y() - a.Y(), len = std::hypot(dx, dy);
        normals[i] = len > 0 ? PMPoint(side * dy / len, -side * dx / len) : PMPoint();
    }
    std::vector<PMPoint> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const PMPoint& n1 = normals[(i + n - 1) % n];
        const PMPoint& n2 = normals[i];
        // For unit normals k is 1 plus the cosine of the turn, and (n1 + n2) * d / k moves both
        // edges by d. At corner (0,0) of the square above, the normals (-1,0) and (0,-1) give k =
        // 1, so d = 2 moves it to (-2,-2). On a straight run k = 2 and the point moves by exactly
        // d.
        const double k = 1 + n1.X() * n2.X() + n1.Y() * n2.Y();
        // Where an edge doubles back on itself k nears 0 and the division would blow up; the
        // normals then nearly cancel, so using d itself hardly moves the point.
        const double f = k > 1e-9 ? d / k : d;
        out[i] = PMPoint(p[i].X() + (n1.X() + n2.X()) * f, p[i].Y() + (n1.Y() + n2.Y()) * f);
    }
    // An edge that runs against its old direction means the inset was
    // wider than the shape.
    for (std::size_t i = 0; i < n; ++i) {
        const PMPoint& a = p[i];
        const PMPoint& b = p[(i + 1) % n];
        const PMPoint& a2 = out[i];
        const PMPoint& b2 = out[(i + 1) % n];
        // Insetting a 10 by 10 square by 6 moves (0,0) to (6,6) and (10,0) to (4,6). The top edge
        // goes from 10 to -2, the product is -20 and the polygon is dropped. An inset of 5 gives 0
        // and is dropped too.
        if ((b.X() - a.X()) * (b2.X() - a2.X()) + (b.Y() - a.Y()) * (b2.Y() - a2.Y()) <= 0) return {};
    }
    if (SignedArea(out) * area <= 0) return {};
    return out;
}

class PathOffsetter : public CPMUnknown<IPathOffsetter> {
public:
    using CPMUnknown::CPMUnknown;

    ErrorCode Offset(IPathGeometry* path, PMReal distance) const override {
        if (!path || !std::isfinite(distance)) return kFailure;
        if (distance == 0) return kSuccess;
        // The path is both source and target, so all results are gathered before the old subpaths
        // are removed.
        std::vector<std::pair<std::vector<PMPoint>, bool>> result;
        for (int32_t i = 0; i < path->GetNumPaths(); ++i) {
            if (!path->IsPathClosed(i)) {
                result.emplace_back(path->GetPath(i), false);
            } else if (std::vector<PMPoint> moved = OffsetPolygon(path->GetPath(i), distance); !moved.empty()) {
                // A subpath that vanishes is left out, so a deep inset can leave fewer subpaths,
                // or none, and still return kSuccess.
                result.emplace_back(std::move(moved), true);
            }
        }
        while (path->GetNumPaths() > 0) path->RemovePath(path->GetNumPaths() - 1);
        for (auto& [points, closed] : result) path->AddPath(std::move(points), closed);
        return kSuccess;
    }
};

REGISTER_IMPLEMENTATION(ClippingPathGenerator, kClippingPathGeneratorImpl.Get());
REGISTER_IMPLEMENTATION(PathOffsetter, kPathOffsetterImpl.Get());

}  // namespace
}  // namespace host::place
