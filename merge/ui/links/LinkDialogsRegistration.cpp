// The variable-link dialogs' implementations (view 305 with its boss class).
#include "PlugInRegistration.h"
#include "ui/links/EditDataStringDialog.h"

REGISTER_IMPLEMENTATION(VNCVEditDataStringDialogController, 0x1B9E8A);
REGISTER_IMPLEMENTATION(VNCVEditDataStringDialogObserver, 0x1B9E8B);
