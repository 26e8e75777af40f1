// The plug-in core's one copy of the front document's settings record,
// held here until the plug-in core keeps it with the front document. The
// record engine clears it at start-up and shutdown; the document rule reads
// and refills it. Main thread only.
#pragma once

#include "links/AttachedData.h"

extern DocumentSettingsRecord DocumentSettingsCopy;
