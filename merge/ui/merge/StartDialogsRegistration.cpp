// The implementations of the dialogs around the start of a merge (views
// 262, 263 with its panels, 270 and 278, with their boss classes).
#include "PlugInRegistration.h"
#include "ui/merge/BatchProcessDialog.h"
#include "ui/merge/DataPreviewDialog.h"
#include "ui/merge/ProcessDocumentDialog.h"
#include "ui/merge/ReportSetupDialog.h"

// Pairs each creator, controller and observer class of the start dialogs with the number it is
// registered under; the four dialog headers supply the classes, and there is no other logic here.
// The numbers are all distinct and have to stay so, since a number shared by two classes could no
// longer tell them apart.
REGISTER_IMPLEMENTATION(VNCVProcessDocDialogCreator, 0x1B9B39);
REGISTER_IMPLEMENTATION(VNCVProcessDocDlgMainPanelCreator, 0x1B9B3A);
REGISTER_IMPLEMENTATION(VNCVProcessDocDlgOptionsPanelCreator, 0x1B9B3B);
REGISTER_IMPLEMENTATION(VNCVProcessDocumentDialogController, 0x1B9C0A);
REGISTER_IMPLEMENTATION(VNCVProcessDocumentDialogObserver, 0x1B9C0B);
REGISTER_IMPLEMENTATION(VNCVReportDialogController, 0x1DB440);
REGISTER_IMPLEMENTATION(VNCVReportDialogObserver, 0x1DB441);
REGISTER_IMPLEMENTATION(VNCVBatchProcessDialogController, 0x1B9D0D);
REGISTER_IMPLEMENTATION(VNCVBatchProcessDialogObserver, 0x1B9D0E);
REGISTER_IMPLEMENTATION(VNCVDataPreviewDialogController, 0x1DB442);
REGISTER_IMPLEMENTATION(VNCVDataPreviewDialogObserver, 0x1DB443);
REGISTER_IMPLEMENTATION(VNCVDataPreviewDlgDocWatchObserver, 0x1DB444);
