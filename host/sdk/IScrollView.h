// IScrollView: where a layout view is scrolled to (interface 1554 on a
// layout window): the pasteboard point at the view's centre. A new view is
// centred on the document's first page. View state: not stored, not
// undone. Each ScrollTo is counted (headless, nothing is drawn).
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "UIActionConstants.h"

class IScrollView : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCROLLVIEW;

    virtual void ScrollTo(const PMPoint& pasteboardPoint) = 0;
    virtual PMPoint GetScrollPoint() const = 0;
    virtual int32_t GetScrollCount() const = 0;
};
