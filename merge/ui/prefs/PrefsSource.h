// What the preference sub-dialogs share: the source block their opener
// hands them (the main preferences dialog's working copy, or null) and the
// private copy of the preferences each edits.
#pragma once

#include <memory>

#include "core/prefs/VNCVAppPrefsRec.h"

// Set by the opener around the modal dialog; null when opened on its own.
extern VNCVAppPrefsRec* PrefsDialogSource;

// A copy of the live preferences block, or null (with a beep) when there is
// no memory for it.
std::unique_ptr<VNCVAppPrefsRec> NewPrefsCopy();
