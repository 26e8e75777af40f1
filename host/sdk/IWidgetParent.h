// IWidgetParent: the way up from a widget to the panel, panel switch and
// dialog that hold it.
//
// Contract: QueryParentFor walks up from the widget's parent (not the widget
// itself) and answers the first object on the way that has `iid`, with a
// reference added, or null at the top. GetParent answers the direct parent
// without a reference (null for a dialog or a widget not placed yet).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IWidgetParent : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETPARENT;

    virtual IPMUnknown* GetParent() const = 0;
    virtual IPMUnknown* QueryParentFor(PMIID iid) const = 0;
};
