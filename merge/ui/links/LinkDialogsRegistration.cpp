// The variable-link dialogs' implementations (views 304 and 305 with their boss classes).
#include "PlugInRegistration.h"
#include "ui/links/ControlBoxTypePickerDialog.h"
#include "ui/links/EditDataStringDialog.h"

REGISTER_IMPLEMENTATION(VNCVEditDataStringDialogController, 0x1B9E8A);
REGISTER_IMPLEMENTATION(VNCVEditDataStringDialogObserver, 0x1B9E8B);
REGISTER_IMPLEMENTATION(VNCVControlBoxTypePickerDialogController, 0x1B9E1D);
