// IWindowList: the host's open windows (interface IID_IWINDOWLIST on the
// application): the open dialogs, named by their own widget ID, and the
// shown palettes, named by their panel's widget ID.
//
// QueryWindowPanel answers the window's panel (one reference), or null when
// no open window has that ID. Main thread only.
#pragma once

#include "IPMUnknown.h"
#include "IPanelControlData.h"
#include "UIActionConstants.h"

class IWindowList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWINDOWLIST;

    virtual IPanelControlData* QueryWindowPanel(WidgetID window) const = 0;
};
