// What the import provider, the place observer and the clean-up command of
// the host's place command share.
#pragma once

#include "IDataBase.h"
#include "IUIDData.h"
#include "UIDRef.h"

// The place target remembered on the document's workspace (one reference),
// or null.
IUIDData* QueryTessaryPlaceTarget(IDataBase* db);

// Schedules TessaryImportCleanupCommand for `item` (the frame when the item
// is nil) with `frame` as its target and the document's last placed file;
// nothing when both are nil. It runs after the command being processed.
void ScheduleTessaryCleanup(const UIDRef& frame, const UIDRef& item);
