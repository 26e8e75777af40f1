// Scroll bars and the text views they scroll.
//
// A scroll bar bound to a text view (its sibling widget, named in the
// resources) counts in lines: its range runs from 0 to the view's lines
// less those it shows (never below 0), as the text stands, so the range
// follows the text. The scroll bar's ITextValue answers its value inside
// that range; setting it (a value outside the range is brought inside)
// scrolls the view to that line and, with notification, tells the scroll
// bar's observers. The view does not move by itself when its text
// changes: whoever changes it re-applies the scroll bar's value.
#pragma once

#include "DrawingConstants.h"
#include "IPMUnknown.h"

class ITextViewScroll : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTVIEWSCROLL;
    // Lines of the text: CR, LF and CR LF end a line; a last line without
    // an end counts too.
    virtual int32_t GetLineCount() const = 0;
    // The lines the view shows at once (its height by a 14-point line, at
    // least 1).
    virtual int32_t GetVisibleLineCount() const = 0;
    // The first line shown.
    virtual int32_t GetTopLine() const = 0;
    virtual void SetTopLine(int32_t line) = 0;
};

class IScrollBarControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCROLLBARCONTROLDATA;
    virtual WidgetID GetBoundView() const = 0;
    virtual void SetBoundView(WidgetID view) = 0;
    // The bound view (no reference), or null.
    virtual ITextViewScroll* GetView() const = 0;
    // The top of the range as the text stands.
    virtual int32_t GetMaximum() const = 0;
};
