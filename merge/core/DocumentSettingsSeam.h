// DocumentSettingsCopy: the plug-in core's one copy of the front document's
// settings record (620 bytes, stored with the document under 'ZVQs'). The
// record engine clears it at start-up and shutdown; the document rule reads
// and refills it when the front document changes. Main thread only.
#pragma once

#include "links/AttachedData.h"

extern DocumentSettingsRecord DocumentSettingsCopy;
