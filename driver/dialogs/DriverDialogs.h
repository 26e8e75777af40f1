// DriverDialogs: opening the driver's own dialogs from its 'VIEW'
// resources (the build's prefix, the host's user-interface locale).
#pragma once

#include <cstdint>

#include "ResourceLocator.h"

class IDialog;

ResourceLocator DriverViewSpec(int32_t rsrcID);
// Creates and opens dialog `rsrcID` (kind 0 modal, 1 not modal); true when
// it was opened, false without a session or when it cannot be created.
bool OpenDriverDialog(int32_t rsrcID, int32_t kind);
// The same, answering the dialog with one reference for the caller (null
// when none was made).
IDialog* OpenDriverDialogRef(int32_t rsrcID, int32_t kind);
