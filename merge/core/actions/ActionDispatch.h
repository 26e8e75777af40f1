// The merge plug-in's menu actions: every command a user can choose reaches
// DispatchMenuAction with its action ID. The actions that depend on the
// front document's record definition first let the user bring it in
// (LoadDocumentRecordDefinition); declining ends the action. The merge and
// output actions only set pending state for the idle task. An ID no table
// names is looked up in the Options menu's script table and its script
// run; without an entry nothing happens.
//
// Failures are shown by the operation that fails or left in EngineStatus
// for the idle task. Main thread only; one action at a time.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "IPMUnknown.h"

class IActiveContext;

// Set when the set of record definitions changed (bit 0 when the
// definition check loaded the document's definition); the variable links
// panel reloads its list and clears it.
extern int16_t RecordDefinitionsChangedFlag;

void DispatchMenuAction(IActiveContext* context, ActionID action, IPMUnknown* component);
