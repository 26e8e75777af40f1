// Quadrix's own alert and widget helpers. The alerts are shown even while
// the host suppresses alerts (the suppression is put back afterwards):
// they answer a user's own action. Main thread only.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "PMString.h"

class IDialogController;

// Kinds of ShowAlertKey and ShowAlertPM: 1 information, 2 warning, any
// other value an error.
inline constexpr int16_t kQDXMInformationAlert = 1;
inline constexpr int16_t kQDXMWarningAlert = 2;
inline constexpr int16_t kQDXMErrorAlert = 3;

// A modal question with "Yes" (the default) and "No", in that order
// whatever `flag` says; true for "Yes".
bool AskYesNo(const PMString& text, bool flag, int16_t iconKind);
// The key translated and shown as an alert of `kind`.
void ShowAlertKey(const char* key, int16_t kind);
void ShowAlertPM(PMString text, int16_t kind);

// Sets a numeric edit widget of the controller's dialog to fixed / 65,536;
// nothing without a controller.
void SetWidgetFixedValueEx(IDialogController* controller, WidgetID widget, int32_t fixed, bool invalidate,
                           bool notify);
