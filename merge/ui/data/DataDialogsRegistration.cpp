// The record-definition dialogs' implementations (views 252, 254, 255, 259, 261, 264, 310 and 311
// with their boss classes).
#include "PlugInRegistration.h"
#include "ui/data/DbDefsDialog.h"
#include "ui/data/EditDbDefDialog.h"
#include "ui/data/FieldNamesDialog.h"
#include "ui/data/PriceStyleDialog.h"
#include "ui/data/QuickSetupDialog.h"
#include "ui/data/RecordReferenceDialog.h"
#include "ui/data/SearchCriteriaDialog.h"
#include "ui/data/VerifyDataFileDialog.h"

// Two classes are registered per dialog, a controller and an observer, under consecutive numbers:
// 0x1B9B13 and 0x1B9B14 for the first pair. The pairs themselves do not form one unbroken run, as
// 0x1B9B1A is followed by 0x1B9C06, so the number for a new class cannot be worked out from the
// line above it. No number occurs twice in this list, and a new entry has to keep it that way.
REGISTER_IMPLEMENTATION(VNCVDbDefsDialogController, 0x1B9B13);
REGISTER_IMPLEMENTATION(VNCVDbDefsDialogObserver, 0x1B9B14);
REGISTER_IMPLEMENTATION(VNCVEditDbDefDialogController, 0x1B9B17);
REGISTER_IMPLEMENTATION(VNCVEditDbDefDialogObserver, 0x1B9B18);
REGISTER_IMPLEMENTATION(VNCVFieldNamesDialogController, 0x1B9B19);
REGISTER_IMPLEMENTATION(VNCVFieldNamesDialogObserver, 0x1B9B1A);
REGISTER_IMPLEMENTATION(VNCVPriceStyleDialogController, 0x1B9C06);
REGISTER_IMPLEMENTATION(VNCVPriceStyleDialogObserver, 0x1B9C07);
REGISTER_IMPLEMENTATION(VNCVGetRecordReferenceDialogController, 0x1B9C8E);
REGISTER_IMPLEMENTATION(VNCVGetRecordReferenceDialogObserver, 0x1B9C8F);
REGISTER_IMPLEMENTATION(VNCVQuickSetupDialogController, 0x1B9CD8);
REGISTER_IMPLEMENTATION(VNCVQuickSetupDialogObserver, 0x1B9CD9);
REGISTER_IMPLEMENTATION(VNCVSearchCriteriaDialogController, 0x1B9B1D);
REGISTER_IMPLEMENTATION(VNCVSearchCriteriaDialogObserver, 0x1B9B1E);
REGISTER_IMPLEMENTATION(VNCVVerifyDataFileDialogController, 0x1B9E2E);
REGISTER_IMPLEMENTATION(VNCVVerifyDataFileDialogObserver, 0x1B9E2F);
