// IPanelSizeConstraints: how a resizable panel limits and follows its size
// (interface IID_IPANELSIZECONSTRAINTS on the panel's boss; the panel's
// class adds it). Derive from CIDErasablePanelView.
//
// ConstrainDimensions answers the size the panel takes for a wanted size;
// Resized is called after the frame changed by (dx, dy), so the panel can
// move or stretch its widgets.
#pragma once

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "UIActionConstants.h"

class IPanelSizeConstraints : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPANELSIZECONSTRAINTS;

    virtual PMPoint ConstrainDimensions(const PMPoint& wanted) const = 0;
    virtual void Resized(PMReal dx, PMReal dy) = 0;
};
