// A dialog utility kept with the menu code: sets the state of a check box,
// radio button or toggle of a dialog and tells its observers, as a click
// would. Main thread only.
#pragma once

#include <cstdint>

#include "IDs.h"

class IDialogController;

// Looks `widget` up anywhere in the dialog of `controller`; when it is a
// control with a three-state value, sets `state` (0 off, 1 mixed, 2 on),
// redrawing and notifying. Nothing happens otherwise.
void SetDialogWidgetState(IDialogController* controller, WidgetID widget, int32_t state);
