// ILayoutViewInvalidate: asking a layout view to redraw (interface
// IID_ILAYOUTVIEWINVALIDATE on a layout window). Headless, requests are
// counted so callers and tests can see them.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "UIActionConstants.h"

class ILayoutViewInvalidate : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTVIEWINVALIDATE;

    virtual void Invalidate() = 0;
    virtual int32_t GetInvalidateCount() const = 0;
};
