// The chart-tag dialogs' implementations (views 285 and 286).
#include "PlugInRegistration.h"
#include "ui/charttags/SarnetSetupDialogs.h"

// Implementation IDs 0x1B9E21 and 0x1B9E23 interleave with the set-up widgets 0x1B9E20 and
// 0x1B9E22 but repeat neither.
REGISTER_IMPLEMENTATION(VNCVSarnetSetupDialogController, 0x1B9E21);
REGISTER_IMPLEMENTATION(VNCVSarnetSetupDialogObserver, 0x1B9E23);
REGISTER_IMPLEMENTATION(VNCVSarnetPgNumWarnDialogController, 0x1B9E2A);
REGISTER_IMPLEMENTATION(VNCVSarnetPgNumWarnDialogObserver, 0x1B9E2B);
