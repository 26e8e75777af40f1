// Opening Tessary's dialogs, and the three small ones the item-group
// commands ask with.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"

class IDialog;

// Opens the plug-in's dialog view `rsrcID` (250 preferences, 251 choose
// page, 252 master-spread name, 253 replace master spread) in the
// user-interface locale, modally, and returns when it has closed; false
// when the host made no dialog.
bool ShowTessaryDialog(int32_t rsrcID);
// The dialog view `rsrcID`, made but not opened (one reference), or null.
IDialog* CreateTessaryDialog(int32_t rsrcID);

struct TessaryPageChoice {
    bool goOn = true;
    int32_t page = 0;
};
// For a file of two or more pages, asks which page to place (dialog 251);
// a file that cannot be opened gives (go on, 0). A document this call had
// to open is closed again; one the user has open stays open as it was.
TessaryPageChoice ChooseTessaryPage(const IDFile& file);
// Dialog 252 with `defaultName`: the name entered, or empty when cancelled.
PMString AskTessaryMasterName(const PMString& defaultName);
// Dialog 253: true when the user confirms replacing the master spread.
bool ConfirmTessaryMasterReplace();
