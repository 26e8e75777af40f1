// The tool dialogs' implementations (views 295, 296, 297, 298, 300, 303, 309, 314, 315, 318 and 321
// with their boss classes).
#include "PlugInRegistration.h"
#include "ui/tools/ChangeKeysDialog.h"
#include "ui/tools/LabelSortDialog.h"
#include "ui/tools/NumberingDialogs.h"
#include "ui/tools/OversetReportDialog.h"
#include "ui/tools/RecordDuplicationDialog.h"
#include "ui/tools/RecordListDialog.h"
#include "ui/tools/SequencePageItemsDialogs.h"
#include "ui/tools/TagsPreviewDialog.h"

// Each line ties a class to the number by which the plug-in's resources name its implementation,
// so a number must be unique and agree with them. In every pair the controller has the even number
// and its observer the next one, as with 0x1DB4A0 and 0x1DB4A1.
REGISTER_IMPLEMENTATION(VNCVLabelSortDialogController, 0x1DB4A0);
REGISTER_IMPLEMENTATION(VNCVLabelSortDialogObserver, 0x1DB4A1);
REGISTER_IMPLEMENTATION(VNCVRecordDuplicationDialogController, 0x1DB4A2);
REGISTER_IMPLEMENTATION(VNCVRecordDuplicationDialogObserver, 0x1DB4A3);
REGISTER_IMPLEMENTATION(VNCVRecordListDialogController, 0x1DB4A4);
REGISTER_IMPLEMENTATION(VNCVRecordListDialogObserver, 0x1DB4A5);
REGISTER_IMPLEMENTATION(VNCVNumberingUtilityDialogController, 0x1DB4A6);
REGISTER_IMPLEMENTATION(VNCVNumberingUtilityDialogObserver, 0x1DB4A7);
REGISTER_IMPLEMENTATION(VNCVConsecutiveNumberingDialogController, 0x1DB4A8);
REGISTER_IMPLEMENTATION(VNCVConsecutiveNumberingDialogObserver, 0x1DB4A9);
// The observer of this pair adds no behaviour to its base class, yet it is registered under a
// number of its own like the others.
REGISTER_IMPLEMENTATION(VNCVIDTagsPreviewDialogController, 0x1DB4AA);
REGISTER_IMPLEMENTATION(VNCVIDTagsPreviewDialogObserver, 0x1DB4AB);
REGISTER_IMPLEMENTATION(VNCVOversetTxtRptDialogController, 0x1DB4AC);
REGISTER_IMPLEMENTATION(VNCVOversetTxtRptDialogObserver, 0x1DB4AD);
// This pair is numbered after the sequencing pairs further down, which end at 0x1DB4B1. The list
// is not in numeric order, so check all of it before choosing a new number.
REGISTER_IMPLEMENTATION(VNCVOversetInfoDialogController, 0x1DB4B2);
REGISTER_IMPLEMENTATION(VNCVOversetInfoDialogObserver, 0x1DB4B3);
// The only pair here numbered in the 0x1B9D range instead of 0x1DB4.
REGISTER_IMPLEMENTATION(VNCVChangeKeysDialogController, 0x1B9D1A);
REGISTER_IMPLEMENTATION(VNCVChangeKeysDialogObserver, 0x1B9D1B);
REGISTER_IMPLEMENTATION(VNCVSequencePageItemsDialogController, 0x1DB4AE);
REGISTER_IMPLEMENTATION(VNCVSequencePageItemsDialogObserver, 0x1DB4AF);
REGISTER_IMPLEMENTATION(VNCVSequencePageItemsGridSizeDialogController, 0x1DB4B0);
REGISTER_IMPLEMENTATION(VNCVSequencePageItemsGridSizeDialogObserver, 0x1DB4B1);
