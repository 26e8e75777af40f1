// Bus requests that open one of the plug-in's modal dialogs for a client.
#pragma once

#include <cstdint>

#include "engine/bus/MergeBusCall.h"

// 549: the record-definitions dialog, its changes reported to the
// variable-links panel's change word; while a data preview is open only
// the preview's warning is shown. Status 0.
int16_t OpenMergeDialog(const MergeBusCall& call);
