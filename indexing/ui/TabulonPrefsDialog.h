// The preferences dialog (view 250): the general, tagger and style panels
// over the preferences block.
#pragma once

#include <cstdint>

#include "HostConstants.h"

class IDialogController;

inline constexpr int32_t kTabulonGeneralPanel = 0x13C750;
inline constexpr int32_t kTabulonTaggerPanel = 0x13C752;
inline constexpr int32_t kTabulonStylePanel = 0x13C753;

// Opens the dialog on `panel` (the panel shown last wins; see
// ChooseTabulonPrefsPanel) and waits until it closes; false when it could
// not be made.
bool ShowTabulonPrefsDialog(int32_t panel);

// Sets a check box of the dialog (0 not selected, 2 selected), redrawing and
// notifying; nothing without a controller.
void SetIntWidgetValue(IDialogController* controller, WidgetID widget, int32_t state);
