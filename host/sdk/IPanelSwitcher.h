// IPanelSwitcher: the widget of a selectable dialog that holds its panels and
// shows one of them at a time.
//
// Contract:
// - SetPanelService builds one panel per panel creator registered for the
//   service (IPanelCreator; resource key "panelcreators"), from the creator's
//   panel 'VIEW' resource, ordered by the dialog creator's panel order
//   (IDialogCreator::GetOrderedPanelIDs) with panels it does not list after
//   the listed ones; the panels replace any built before. All panels are
//   hidden until one is selected.
// - SelectPanel shows the panel with that widget ID and hides the others;
//   false (and nothing changes) when there is no such panel. With `notify`
//   the switcher's observers get kPanelSwitchedMessage on the protocol
//   IID_IPANELSWITCHER.
// - The panels are widgets of the dialog: its IPanelControlData finds their
//   widgets at any depth.
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IPanelSwitcher : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPANELSWITCHER;

    virtual bool SetPanelService(ServiceID service) = 0;
    virtual ServiceID GetPanelService() const = 0;
    virtual int32_t GetPanelCount() const = 0;
    virtual WidgetID GetNthPanelID(int32_t index) const = 0;
    virtual bool SelectPanel(WidgetID panel, bool notify = true) = 0;
    virtual WidgetID GetSelectedPanel() const = 0;
    // The position of the selected panel, -1 when none is shown.
    virtual int32_t GetSelectedIndex() const = 0;
};
