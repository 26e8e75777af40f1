// The preferences working copy the report dialogs keep while open: taken
// when the controller is made (a beep when memory is short) and written
// back with the preferences file when the dialog closes. The report dialogs
// edit no setting, so the write-back leaves the preferences as they were.
#pragma once

#include <memory>

#include "core/prefs/VNCVAppPrefsRec.h"

std::unique_ptr<VNCVAppPrefsRec> AllocateReportPrefsCopy();
// Copies `copy` (taken at initialising) back and writes the preferences.
void WriteBackReportPrefs(const VNCVAppPrefsRec* copy);
// Takes the current preferences into `copy`.
void TakeReportPrefs(VNCVAppPrefsRec* copy);
