// Opening the merge plug-in's dialogs from its 'VIEW' resources (plug-in
// 0x1B9B00, the user-interface locale), and the front document.
//
// Contract:
// - The dialog type is the host's (IDialog::DialogType); a view marked
//   modeless is always modeless. A modal dialog's run ends before these
//   return; a modeless one stays open (the host's dialog manager keeps it).
// - The 16-bit creation flag the callers pass has no meaning in this host
//   and is accepted as given.
// - x or y of -1 keeps the dialog's own place for that coordinate (centred).
// - Without a host session, or when the resource is missing, nothing opens.
// Main thread only.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "ResourceLocator.h"

class IDialog;
class IDocument;

// The merge plug-in's 'VIEW' resource `rsrcID` in the user-interface locale.
ResourceLocator PlugInViewSpec(RsrcID rsrcID);

// Opens dialog `rsrcID`; true when a dialog was created.
bool OpenPluginDialog(RsrcID rsrcID, int32_t dialogType, int16_t flag);
// As OpenPluginDialog, placed at (x, y) (each -1 keeps the centred
// coordinate). Answers the dialog with one reference for the caller, or null.
IDialog* OpenPluginDialogAt(RsrcID rsrcID, int32_t dialogType, int32_t x, int32_t y, int16_t flag);
// As OpenPluginDialogAt, handing the dialog the 16-bit `option` (its dialog
// value) before it runs; true when a dialog was created.
bool OpenPluginDialogEx(RsrcID rsrcID, int32_t dialogType, int16_t flag, int32_t x, int32_t y, int16_t option);

// Makes a selectable dialog with the dialog creator of `creatorClass`, fills
// its panel switch (the widget `switchWidget`) with the panels of `service`,
// shows `firstPanel` and opens it. 1 when opened; 0 when the dialog, its
// switch or the panel is missing. The dialog's modality is the creator's;
// `modal` is accepted as the callers pass it.
int16_t OpenSelectableDialog(ClassID creatorClass, WidgetID switchWidget, ServiceID service, WidgetID firstPanel,
                             int16_t modal);
// The variable links dialog the same way (the callers pass the links dialog's
// creator, its switch 0x1B9B9B, service 0x1B9B00 and the panel to show).
int16_t OpenSelectableLinksDialog(ClassID creatorClass, WidgetID switchWidget, ServiceID service, WidgetID panel,
                                  int16_t modal);

// The front document with one reference for the caller, or null.
IDocument* GetFrontDocument();
