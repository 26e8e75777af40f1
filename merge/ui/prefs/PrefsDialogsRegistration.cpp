// The preference sub-dialogs' implementations (views 260, 266, 267, 268, 274, 276, 287, 307
// and 312
// with their boss classes).
#include "PlugInRegistration.h"
#include "ui/prefs/FieldPrefsDialogs.h"
#include "ui/prefs/OutputPrefsDialog.h"
#include "ui/prefs/PdfPlaceDialogs.h"
#include "ui/prefs/SearchPathsDialogs.h"

// Ties each dialog's controller and observer class to the implementation ID by which its boss
// class refers to it. An ID must be unique and agree with the boss definitions, so changing one
// here alone breaks that link. Each observer has the ID that follows its controller's.
REGISTER_IMPLEMENTATION(VNCVGlobalSearchPathsDialogController, 0x1B9D1C);
REGISTER_IMPLEMENTATION(VNCVGlobalSearchPathsDialogObserver, 0x1B9D1D);
REGISTER_IMPLEMENTATION(VNCVPicSearchPathDialogController, 0x1B9D18);
REGISTER_IMPLEMENTATION(VNCVPicSearchPathDialogObserver, 0x1B9D19);
REGISTER_IMPLEMENTATION(VNCVPDFPlacePrefsDialogController, 0x1B9CDA);
REGISTER_IMPLEMENTATION(VNCVPDFPlacePrefsDialogObserver, 0x1B9CDB);
REGISTER_IMPLEMENTATION(VNCVPDFPageDialogController, 0x1B9CDC);
REGISTER_IMPLEMENTATION(VNCVPDFPageDialogObserver, 0x1B9CDD);
REGISTER_IMPLEMENTATION(VNCVTableTaggerPrefsDialogController, 0x1B9CE0);
REGISTER_IMPLEMENTATION(VNCVTableTaggerPrefsDialogObserver, 0x1B9CE1);
// This class and VNCVNamePrefsDialogController add only a constructor. Their dialog methods come
// from SourceFieldsDialogController, which gets no ID of its own here.
REGISTER_IMPLEMENTATION(VNCVErrorPrefsDialogController, 0x1B9CE2);
REGISTER_IMPLEMENTATION(VNCVErrorPrefsDialogObserver, 0x1B9CE3);
REGISTER_IMPLEMENTATION(VNCVOutputPrefsDialogController, 0x1B9CE4);
REGISTER_IMPLEMENTATION(VNCVOutputPrefsDialogObserver, 0x1B9CE5);
REGISTER_IMPLEMENTATION(VNCVExportPrefsDialogController, 0x1B9CE6);
REGISTER_IMPLEMENTATION(VNCVExportPrefsDialogObserver, 0x1B9CE7);
REGISTER_IMPLEMENTATION(VNCVNamePrefsDialogController, 0x1B9CE8);
REGISTER_IMPLEMENTATION(VNCVNamePrefsDialogObserver, 0x1B9CE9);
