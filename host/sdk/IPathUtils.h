// IPathUtils: what kind of path a page item has (interface 11312, on the
// session).
//
// Contract:
// - ClassifyPath: kRectanglePath (a rectangle with sides along the axes),
//   kPolygonPath (any other closed path with an area), kLinePath (a path
//   without area: fewer than three points, or all on one line), kNoPath
//   (the item has no geometry or no path, as a group).
// - IsLinePathClass answers 1 for the classes that enclose no area
//   (kLinePath, kNoPath), so that nothing can be pasted or placed into
//   them, else 0.
// - GetFrameOutline: the path of the frame that holds `content`, in the
//   content's inner coordinates (what a clipping path along the frame's
//   edge is made of); false, `out` emptied, when `content` has no frame or
//   its matrix cannot be inverted.
#pragma once

#include <cstdint>
#include <vector>

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PlaceIDs.h"
#include "UIDRef.h"

class IPathUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPATHUTILS;
    enum PathClass : int32_t { kRectanglePath = 0, kPolygonPath = 1, kLinePath = 2, kNoPath = 3 };

    virtual int32_t ClassifyPath(const UIDRef& item) const = 0;
    virtual int32_t IsLinePathClass(int32_t pathClass) const = 0;
    virtual bool GetFrameOutline(const UIDRef& content, std::vector<PMPoint>* out) const = 0;
};
