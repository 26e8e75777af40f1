// The settings dialog (view 250, modal) that selector 578 shows before a
// pass over the front document. Its values stay in Pruvo's globals until
// the application quits.
#pragma once

#include <cstdint>

// True after OK; false after Cancel and when the dialog could not be
// shown (a pass nobody confirmed is never run). `view` is the dialog's
// resource.
bool ShowPruvoSettingsDialog(int32_t view = 250);
