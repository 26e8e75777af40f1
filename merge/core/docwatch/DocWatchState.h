// What the document watch reads of the data preview and leaves for the
// bus. The watch sits below the dialogs, so the preview's state is kept
// here:
// - the data preview (dialog 278, ui/merge/DataPreviewDialog.h, which sets
//   and clears them and installs the close): whether it is closing, the
//   document it shows, and how to close it; DataPreviewOpen
//   (DocumentRecordDefinition.h) says whether it is open;
// - the refresh request that TakeRefreshRequest reads and clears over the
//   bus, held here until its owner keeps it, [job queries and status].
#pragma once

#include <cstdint>

#include "UIDRef.h"

extern uint8_t DataPreviewClosing;
extern UIDRef DataPreviewDocument;
// Closes the preview; unset, the preview counts as closed at once.
extern void (*CloseDataPreviewHook)();
extern uint8_t RefreshRequestFlag;

// True while the preview dialog is open and not closing.
bool DataPreviewShown();
void CloseDataPreview();
