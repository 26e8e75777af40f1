// IGeometry: the geometry of a page item, a page or a spread (interface
// 0x16C8).
//
// The convention, for the whole layout:
// - Lengths are points, held as doubles (PMReal); x grows to the right and
//   y grows downward in every space. Comparisons use kPMRealTolerance (1e-8).
// - Inner space: an item's own coordinates; its path is given in them.
// - Parent space: the inner space of the item's parent: a group for its
//   members, a frame for its content, the anchoring frame for an anchored
//   object. An item directly on a spread layer has the spread as its parent
//   space (spread layers add no space of their own).
// - Spread space: the origin is the top-left corner of the spread's first
//   page; the pages lie side by side to the right, their tops at y = 0.
// - Page space: the origin is the page's top-left corner; page to spread is
//   a translation.
// - Pasteboard space: one plane per document for its spreads, another for
//   its master spreads. Spread n lies below spread n - 1, 72 points below its
//   pages' bottom edge; spread 0 has the origin of the pasteboard. Spread to
//   pasteboard is a translation. An item beside the pages lies on the
//   pasteboard: its owner page is the spread.
// - Every item has one matrix, inner to parent (PMMatrix: "m, then n" with
//   PostConcat). Inner to spread chains the matrices up to the spread layer;
//   inner to pasteboard adds the spread's.
//
// Bounds:
// - GetPathBoundingBox: the bounding box of the item's path, inner space.
//   A group has no path of its own: its members' path boxes mapped into the
//   group. A page: (0, 0, width, height). A spread: its pages' union.
// - GetStrokeBoundingBox: the path box grown by the stroke (half the weight
//   for a centred stroke, the weight for an outside stroke, nothing for an
//   inside one), inner space. Items without a stroke: the path box.
// - GetBBox(m): the painted bounds under `m`: the corners of the stroke box
//   mapped by `m` (for groups, the union over the members). A frame's content
//   is clipped to the frame, so it adds nothing. With m = inner to
//   pasteboard this is the item as drawn on the pasteboard.
// - GetBoundsOfKind(kind, m): the path box (kPath) or the stroke box
//   (kStroke) mapped by `m`; any other kind gives an empty rectangle.
// An item whose chain up to its spread is broken (not placed, or its parent
// gone) answers its inner matrix for the matrices it cannot complete.
#pragma once

#include "BoundsKind.h"
#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMRect.h"
#include "UID.h"

class IGeometry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGEOMETRY;

    virtual PMRect GetPathBoundingBox() const = 0;
    virtual PMRect GetStrokeBoundingBox() const = 0;
    virtual PMRect GetBBox(const PMMatrix& innerToTarget) const = 0;
    virtual PMRect GetBoundsOfKind(BoundsKind kind, const PMMatrix& innerToTarget) const = 0;

    virtual PMMatrix GetInnerToParentMatrix() const = 0;
    virtual PMMatrix GetInnerToSpreadMatrix() const = 0;
    virtual PMMatrix GetInnerToPasteboardMatrix() const = 0;
    // Inner to the inner space of `ancestor` (a node above this one; a
    // spread layer stands for its spread). False when `ancestor` is not
    // above this node; `out` is then unchanged.
    virtual bool GetInnerToArbitraryParentMatrix(UID ancestor, PMMatrix* out) const = 0;
    // The bounding box of `innerRect`'s corners mapped to the pasteboard.
    virtual PMRect TransformInnerRectToPasteboard(const PMRect& innerRect) const = 0;
};
