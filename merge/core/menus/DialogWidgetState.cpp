/*
 * Reaches the widget through the controller's panel data and sets it through the three-state
 * interface.
 */
#include "core/menus/DialogWidgetState.h"

#include "IControlView.h"
#include "IDialogController.h"
#include "IPanelControlData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"

void SetDialogWidgetState(IDialogController* controller, WidgetID widget, int32_t state) {
    InterfacePtr<IPanelControlData> panel(controller, IID_IPANELCONTROLDATA);
    IControlView* view = panel ? panel->FindWidget(widget, 9999) : nullptr;
    // A widget that was not found leaves `view` null, so `value` is null too.
    InterfacePtr<ITriStateControlData> value(view, IID_ITRISTATECONTROLDATA);
    if (value) value->SetState(state, true, true);
}
