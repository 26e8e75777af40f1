// ITransformUtils: reading and changing where items lie (interface 11353, on
// the session). The changing calls build and process one command each (an
// undo step of its own unless a sequence is open) and answer its result, the
// global error code (0 success); locked items make them fail.
#pragma once

#include <cstdint>

#include "CoordinateSpace.h"
#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "UIDList.h"
#include "UIDRef.h"

class ITransformUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRANSFORMUTILS;

    // The item's rotation as its ITransform reports it; 0 without one.
    virtual PMReal GetRotationAngle(const UIDRef& item) const = 0;
    // The item's painted bounds in `space`, after `extra` is applied in that
    // space (the identity for the item as it stands).
    virtual PMRect GetItemBounds(const UIDRef& item, CoordinateSpace space,
                                 const PMMatrix& extra = PMMatrix()) const = 0;

    // Applies `m` to each item in `space` (kInner: each item's own inner
    // space; kParent, kSpread, kPasteboard: that space of each item).
    virtual int32_t TransformItems(const UIDList& items, const PMMatrix& m, CoordinateSpace space) = 0;
    // Turns the items by `degrees` (positive: clockwise on the page) about
    // `pivot`, a point of pasteboard space.
    virtual int32_t RotateItems(const UIDList& items, PMReal degrees, const PMPoint& pivot) = 0;
    // Moves the items by `by` in pasteboard space.
    virtual int32_t MoveItems(const UIDList& items, const PMPoint& by) = 0;

    // True when the item has a transformation other than the identity that
    // can be cleared: its path and its content are then given in its parent's
    // space, and it looks the same.
    virtual bool CanClearTransformation(const UIDRef& item) const = 0;
    virtual int32_t ClearTransformation(const UIDList& items) = 0;
    // Gives the item the path bounds `bounds` (pasteboard space), keeping
    // its content where it is (kSetItemBoundsCmdBoss). For a turned or
    // skewed item the path becomes the box of the bounds mapped to its inner
    // space.
    virtual int32_t SetItemBounds(const UIDRef& item, const PMRect& bounds) = 0;
};
