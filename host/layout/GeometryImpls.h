// The geometry of page items, pages and spreads: inner-to-parent matrices,
// paths and bounds.
// Setters are for the layout model only; each marks its object changed
// before it changes anything.
#pragma once

#include <vector>

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IGeometry.h"
#include "IPMStream.h"

namespace host::layout {

// What every geometry answers from its inner-to-parent matrix and its boxes.
class HOST_API GeometryBase : public CPMUnknown<IGeometry> {
public:
    using CPMUnknown::CPMUnknown;

    PMRect GetBBox(const PMMatrix& innerToTarget) const override;
    PMRect GetBoundsOfKind(BoundsKind kind, const PMMatrix& innerToTarget) const override;
    PMMatrix GetInnerToSpreadMatrix() const override;
    PMMatrix GetInnerToPasteboardMatrix() const override;
    bool GetInnerToArbitraryParentMatrix(UID ancestor, PMMatrix* out) const override;
    PMRect TransformInnerRectToPasteboard(const PMRect& innerRect) const override;
};

// A page item's: its path (a closed polygon in inner space; empty for a group
// or an anchored object, whose box is its members') and its matrix.
class HOST_API ItemGeometryImpl : public GeometryBase {
public:
    using GeometryBase::GeometryBase;

    PMRect GetPathBoundingBox() const override;
    PMRect GetStrokeBoundingBox() const override;
    PMRect GetBBox(const PMMatrix& innerToTarget) const override;
    // An anchored object's stands where the composed text set it (see
    // IAnchoredPosition); the stored matrix holds while it is not composed.
    PMMatrix GetInnerToParentMatrix() const override;

    const std::vector<PMPoint>& Path() const { return path_; }
    // True when the path is a rectangle with sides along the axes.
    bool PathIsRectangle() const;
    void SetPath(std::vector<PMPoint> path);
    void SetPathRect(const PMRect& r);
    void SetMatrix(const PMMatrix& m);

    void ReadWrite(IPMStream* s, ImplementationID);

private:
    std::vector<PMPoint> path_;
    PMMatrix matrix_;
};

// A page's: its size; where it lies follows from the pages before it.
class HOST_API PageGeometryImpl : public GeometryBase {
public:
    using GeometryBase::GeometryBase;

    PMRect GetPathBoundingBox() const override { return PMRect(0, 0, width_, height_); }
    PMRect GetStrokeBoundingBox() const override { return GetPathBoundingBox(); }
    PMMatrix GetInnerToParentMatrix() const override;

    PMReal Width() const { return width_; }
    PMReal Height() const { return height_; }
    void SetSize(PMReal width, PMReal height);

    void ReadWrite(IPMStream* s, ImplementationID);

private:
    PMReal width_ = 612;
    PMReal height_ = 792;
};

// A spread's: its pages; where it lies on the pasteboard follows from the
// spreads before it. Nothing stored.
class HOST_API SpreadGeometryImpl : public GeometryBase {
public:
    using GeometryBase::GeometryBase;

    PMRect GetPathBoundingBox() const override;
    PMRect GetStrokeBoundingBox() const override { return GetPathBoundingBox(); }
    PMMatrix GetInnerToParentMatrix() const override;
};

}  // namespace host::layout
