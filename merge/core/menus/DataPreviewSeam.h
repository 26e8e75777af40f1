// The data preview window (the modeless dialog an output run opens), as the
// panel refresh reads it: the open window, or null. The data preview
// (ui/merge/DataPreviewDialog.h) sets it when it opens and clears it when
// it closes; the document watch closes it through CloseDataPreviewHook
// (DocWatchState.h). No reference is held through it.
#pragma once

class IDialog;

extern IDialog* DataPreviewWindow;
