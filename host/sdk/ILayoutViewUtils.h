// ILayoutViewUtils: the layout views of the session (interface 118846, on
// the session).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class ILayoutControlData;

class ILayoutViewUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTVIEWUTILS;
    // The layout view of the front document's window (one reference); null
    // when the front document has no window or no document is open.
    virtual ILayoutControlData* QueryFrontLayoutView() const = 0;
};
