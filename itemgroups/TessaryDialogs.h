// Opening Tessary's dialogs.
#pragma once

#include <cstdint>

// Opens the plug-in's dialog view `rsrcID` (250 preferences, 251 choose
// page, 252 master-spread name, 253 replace master spread) in the
// user-interface locale, modally, and returns when it has closed; false
// when the host made no dialog.
bool ShowTessaryDialog(int32_t rsrcID);
