/*
 * Starts from the session on each call and asks the application's panel manager or window list for
 * its target, so no host pointer is kept between calls. Each lookup feeds the next, and a missing
 * link carries through as null to one test near the end.
 */
#include "PaletteCalls.h"

#include "IApplication.h"
#include "IControlView.h"
#include "IIntData.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "ISubject.h"
#include "IWindowList.h"
#include "InterfacePtr.h"

namespace {

// The InterfacePtr takes over the reference that the query call returns and releases it.
InterfacePtr<IApplication> App() {
    ISession* session = GetExecutionContextSession();
    return InterfacePtr<IApplication>(session ? session->QueryApplication() : nullptr);
}

InterfacePtr<IPanelMgr> Panels() { return InterfacePtr<IPanelMgr>(App(), IID_IPANELMGR); }

}  // namespace

int32_t ShowPluginPanel() {
    InterfacePtr<IPanelMgr> panels = Panels();
    if (!panels || !panels->ShowPanel(kVNCVPanelWidgetID)) return -1;
    return 0;
}

void SetPanelResizableByID(WidgetID panel, int16_t flag) {
    if (InterfacePtr<IPanelMgr> panels = Panels()) panels->SetPanelResizable(panel, flag != 0);
}

IControlView* FindPaletteWidget(WidgetID panel, WidgetID widget) {
    InterfacePtr<IPanelMgr> panels = Panels();
    return panels ? panels->FindPaletteWidget(panel, widget) : nullptr;
}

int16_t SetWindowWidgetValue(WidgetID window, WidgetID widget, WidgetID valueWidget, int32_t value, int16_t redraw) {
    InterfacePtr<IWindowList> windows(App(), IID_IWINDOWLIST);
    InterfacePtr<IPanelControlData> windowPanel(windows ? windows->QueryWindowPanel(window) : nullptr);
    // Searched in two steps, so valueWidget is matched only inside this holder and not elsewhere
    // in the window.
    IControlView* holder = windowPanel ? windowPanel->FindWidget(widget) : nullptr;
    InterfacePtr<IPanelControlData> panel(holder, IID_IPANELCONTROLDATA);
    IControlView* target = panel ? panel->FindWidget(valueWidget) : nullptr;
    InterfacePtr<IIntData> data(target, IID_IINTDATA);
    // Nothing has been changed up to here, so a result of 0 means the widget is as it was.
    if (!data) return 0;
    data->Set(value);
    InterfacePtr<ISubject> subject(target, IID_ISUBJECT);
    // Sent after the value is stored, so observers that read it back see the new one. A widget
    // without a subject still counts as set.
    if (subject) subject->Change(kValueChangedMessage, ProtocolID(IID_IINTDATA.Get()), nullptr);
    if (redraw) {
        // Taken from the window's own panel, so the whole window is redrawn and not just the
        // widget.
        InterfacePtr<IControlView> view(windowPanel, IID_ICONTROLVIEW);
        if (view) view->Invalidate();
    }
    return 1;
}
