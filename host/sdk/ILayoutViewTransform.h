// ILayoutViewTransform: between a layout view's window and the pasteboard
// (interface IID_ILAYOUTVIEWTRANSFORM on a layout window).
//
// The window is GetWindowSize() points large (800 x 600 headless) and shows
// the scroll point (IScrollView) at its centre, at the view's scale: window
// = (pasteboard - scroll point) x scale + size / 2. A negative scale mirrors
// that axis; a scale of 0 is refused. InnerToView maps a point in an item's
// inner coordinates into the window (through its inner-to-pasteboard
// matrix); an item without geometry maps as the pasteboard.
#pragma once

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "UIActionConstants.h"
#include "UIDRef.h"

class ILayoutViewTransform : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTVIEWTRANSFORM;

    virtual PMReal GetXScale() const = 0;
    virtual PMReal GetYScale() const = 0;
    virtual bool SetScale(PMReal xScale, PMReal yScale) = 0;
    virtual PMPoint GetWindowSize() const = 0;

    virtual PMPoint PasteboardToWindow(const PMPoint& p) const = 0;
    virtual PMPoint WindowToPasteboard(const PMPoint& p) const = 0;
    virtual PMPoint InnerToView(const UIDRef& item, const PMPoint& inner) const = 0;
};
