// IPanelControlData: the widgets a panel (or dialog, or list element) holds,
// in order.
//
// Contract:
// - The panel owns its widgets: a widget added here stays alive as long as
//   the panel holds it; the pointers answered are not counted references
//   (query the widget for an interface to keep it).
// - FindWidget searches the panel's widgets and, down to `depth` levels,
//   the widgets of the panels inside it (depth 1: this panel only); it
//   answers the first widget with that ID in depth-first order, or null.
//   The system's code searches with depth 9999.
// - AddWidget inserts at `index`, or appends when the index is negative or
//   not below the count. A widget that already has a parent is refused.
// - RemoveWidget takes the widget out; it lives on only while someone else
//   holds a reference to it.
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IControlView;

class IPanelControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPANELCONTROLDATA;
    static constexpr int32_t kDefaultSearchDepth = 9999;

    virtual int32_t Length() const = 0;
    virtual IControlView* GetWidget(int32_t index) const = 0;
    virtual int32_t GetIndex(const IControlView* widget) const = 0;
    virtual IControlView* FindWidget(WidgetID id, int32_t depth = kDefaultSearchDepth) const = 0;

    virtual bool AddWidget(IControlView* widget, int32_t index = -1) = 0;
    virtual void RemoveWidget(int32_t index) = 0;
    virtual void RemoveAllWidgets() = 0;
};
