// The merge plug-in's output kinds ("merge results") and their display keys,
// and the alert that sums up the link errors of an output.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "bus/ModuleCode.h"

// The key of a kind (0x20007 has none here); empty for an unknown kind.
void GetMergeResultsPopupText(int32_t kind, PMString* text);
// The key of the kinds an output menu item names; empty otherwise.
void GetMergeResultsItemKey(int32_t kind, PMString* text);
// The kind whose key text equals `text`; 1 when none.
int32_t GetMergeResultsIndexFromText(const PMString& text);
// Output kind index 2..7 as its type code 7, 2, 3, 4, 5, 6; 0 otherwise.
int32_t GetOutputTypeCode(int32_t outputKindIndex);

// One message of numbered messages 212, 213-215 (linked files, overset
// frames, fonts), 235 (psFilesChecked, the optimised-PostScript driver
// only), 234 (pdfLinksChecked, the two PDF drivers only) and 216, asked with
// Yes and No; 0 for Yes, 1 for No.
int16_t ShowLinkErrorAlert(ModuleCode sender, bool linkedFiles, bool oversetFrames, bool fonts,
                           bool psFilesChecked, bool pdfLinksChecked);
