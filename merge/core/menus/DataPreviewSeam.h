// The data preview window (the modeless dialog an output run opens), as the
// panel refresh reads it: the open window, or null. Held here until its
// owners keep it: the data preview dialog of [data and record dialogs] sets
// and clears it, the document watch of [driver requests] closes it. No
// reference is held through it.
#pragma once

class IDialog;

extern IDialog* DataPreviewWindow;
