// The merge dialogs' implementations (views 313, 251 and 269 with their
// boss classes).
#include "PlugInRegistration.h"
#include "ui/merge/MainPrefsDialog.h"
#include "ui/merge/RecordRangeEditorDialog.h"

REGISTER_IMPLEMENTATION(VNCVEditRecordRangeDialogController, 0x1DB410);
REGISTER_IMPLEMENTATION(VNCVEditRecordRangeDialogObserver, 0x1DB411);
REGISTER_IMPLEMENTATION(VNCVMainPrefsDialogController, 0x1DB412);
REGISTER_IMPLEMENTATION(VNCVMainPrefsDialogObserver, 0x1DB413);
