// CIDErasablePanelView: the base of a panel's size constraints. It clamps
// a wanted size to the limits given to it (all 0: no limits) and does
// nothing on a resize; a panel replaces ConstrainDimensions for its own
// rule and Resized to move or stretch its widgets (MoveWidget and
// StretchWidget help).
#pragma once

#include <algorithm>

#include "CPMUnknown.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IPanelSizeConstraints.h"
#include "InterfacePtr.h"

class CIDErasablePanelView : public CPMUnknown<IPanelSizeConstraints> {
public:
    using CPMUnknown::CPMUnknown;

    PMPoint ConstrainDimensions(const PMPoint& wanted) const override {
        return PMPoint(Clamp(wanted.X(), minWidth_, maxWidth_), Clamp(wanted.Y(), minHeight_, maxHeight_));
    }
    void Resized(PMReal, PMReal) override {}

protected:
    void SetSizeLimits(PMReal minWidth, PMReal maxWidth, PMReal minHeight, PMReal maxHeight) {
        minWidth_ = minWidth;
        maxWidth_ = maxWidth;
        minHeight_ = minHeight;
        maxHeight_ = maxHeight;
    }
    // Moves the widget `id` of this panel by (dx, dy).
    void MoveWidget(WidgetID id, PMReal dx, PMReal dy) const { Change(id, dx, dy, dx, dy); }
    // Moves the widget's right and bottom edges by (dx, dy).
    void StretchWidget(WidgetID id, PMReal dx, PMReal dy) const { Change(id, 0, 0, dx, dy); }

private:
    static PMReal Clamp(PMReal v, PMReal lo, PMReal hi) {
        if (hi > 0) v = std::min(v, hi);
        return std::max(v, lo);
    }
    void Change(WidgetID id, PMReal dl, PMReal dt, PMReal dr, PMReal db) const {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        IControlView* view = panel ? panel->FindWidget(id) : nullptr;
        if (!view) return;
        const PMRect f = view->GetFrame();
        view->SetFrame(PMRect(f.Left() + dl, f.Top() + dt, f.Right() + dr, f.Bottom() + db));
    }

    PMReal minWidth_ = 0, maxWidth_ = 0, minHeight_ = 0, maxHeight_ = 0;
};
