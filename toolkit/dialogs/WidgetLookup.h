// Finding a widget below a panel, at any depth, and asking it for one of its
// interfaces. Every widget helper goes through here, so a missing panel,
// widget or interface always gives a null result.
#pragma once

#include "IControlView.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"

// The widget `id` anywhere below `panel` (no reference), or null.
inline IControlView* FindPanelWidget(const IPanelControlData* panel, WidgetID id) {
    return panel ? panel->FindWidget(id, IPanelControlData::kDefaultSearchDepth) : nullptr;
}

// The widget's interface `T`, with a reference, or null.
template <class T>
InterfacePtr<T> QueryWidgetData(const IPanelControlData* panel, WidgetID id, PMIID iid = T::kDefaultIID) {
    return InterfacePtr<T>(FindPanelWidget(panel, id), iid);
}
