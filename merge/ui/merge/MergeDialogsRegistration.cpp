// The merge dialogs' implementations (views 313, 251, 269 and 292 with their
// boss classes).
#include "PlugInRegistration.h"
#include "ui/merge/DeleteGpDialog.h"
#include "ui/merge/MainPrefsDialog.h"
#include "ui/merge/MergeDialog.h"
#include "ui/merge/RecordRangeEditorDialog.h"

// Each entry ties a class to the implementation ID under which boss definitions refer to it, so
// the number must be unique and agree with the resources.
REGISTER_IMPLEMENTATION(VNCVEditRecordRangeDialogController, 0x1DB410);
REGISTER_IMPLEMENTATION(VNCVEditRecordRangeDialogObserver, 0x1DB411);
REGISTER_IMPLEMENTATION(VNCVMainPrefsDialogController, 0x1DB412);
REGISTER_IMPLEMENTATION(VNCVMainPrefsDialogObserver, 0x1DB413);
// The numbers don't follow the order of the lines: this pair has 0x1DB417 and 0x1DB418, while the
// creators below have 0x1DB414 to 0x1DB416.
REGISTER_IMPLEMENTATION(VNCVCorvaneDialogController, 0x1DB417);
REGISTER_IMPLEMENTATION(VNCVCorvaneDialogObserver, 0x1DB418);
REGISTER_IMPLEMENTATION(VNCVMergeDialogCreator, 0x1DB414);
REGISTER_IMPLEMENTATION(VNCVMergeDlgMainPanelCreator, 0x1DB415);
REGISTER_IMPLEMENTATION(VNCVMergeDlgOptionsPanelCreator, 0x1DB416);
REGISTER_IMPLEMENTATION(VNCVDeleteGpDialogController, 0x1B9F60);
REGISTER_IMPLEMENTATION(VNCVDeleteGpDialogObserver, 0x1B9F61);
