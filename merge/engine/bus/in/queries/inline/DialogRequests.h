// Bus requests that open one of the plug-in's modal dialogs for a client.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 549: the record-definitions dialog, its changes reported to the
// variable-links panel's change word; while a data preview is open only
// the preview's warning is shown. Status 0.
int16_t OpenMergeDialog(const MergeBusCall& call);
// 1239: the data-string editor on the host string a1 (required: without
// it nothing happens), titled by the host string a2 when given. -1 when
// the dialog cannot be opened; otherwise 0, with a1 the edited string
// after OK and unchanged after Cancel.
int16_t ShowPromptDialog(const MergeBusCall& call);
