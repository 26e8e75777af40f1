// The report dialogs' implementations (views 281 and 299 with their boss
// classes).
#include "PlugInRegistration.h"
#include "ui/reports/PreflightReportDialog.h"
#include "ui/reports/VarLinkReportDialog.h"

REGISTER_IMPLEMENTATION(VNCVVarLnkRptDialogController, 0x1B9CEA);
REGISTER_IMPLEMENTATION(VNCVVarLnkRptDialogObserver, 0x1B9CEB);
REGISTER_IMPLEMENTATION(VNCVPreFltRptDialogController, 0x1B9CEC);
REGISTER_IMPLEMENTATION(VNCVPreFltRptDialogObserver, 0x1B9CED);
