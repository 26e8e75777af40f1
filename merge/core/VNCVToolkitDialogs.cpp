// The toolkit's dialogs that the merge plug-in declares (its views 306, 253
// and 250 with their boss classes).
#include "PlugInRegistration.h"
#include "dialogs/GetNameDialog.h"
#include "dialogs/ModalAlertDialog.h"
#include "dialogs/ProgressWindow.h"

REGISTER_IMPLEMENTATION(VNCVModalAlertDialogController, 0x1B9BF4);
REGISTER_IMPLEMENTATION(VNCVModalAlertDialogObserver, 0x1B9BF5);
REGISTER_IMPLEMENTATION(VNCVGetNameDialogController, 0x1B9BF6);
REGISTER_IMPLEMENTATION(VNCVGetNameDialogObserver, 0x1B9BF7);
REGISTER_IMPLEMENTATION(VNCVProgressDialogController, 0x1B9BF8);
