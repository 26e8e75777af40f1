// Tabulon's own build of the batch processor: its IDs, message keys and
// hooks, and the one BatchService all of Tabulon's processor objects share.
// It is separate from the merge plug-in's: its own client, file list and
// dialogs, found on the session under IID_ITABULONBATCHPROCESSOR.
#pragma once

#include "IDs.h"
#include "InterfacePtr.h"
#include "batch/BatchService.h"
#include "batch/IBNXBatchProcessor.h"

inline constexpr PMIID IID_ITABULONBATCHPROCESSOR{0x13C70D};

extern const BatchServiceIDs kTabulonBatchIDs;
extern BatchService TabulonBatch;

// Tabulon's processor on the session, or null.
InterfacePtr<IBNXBatchProcessor> QueryTabulonBatchProcessor();
