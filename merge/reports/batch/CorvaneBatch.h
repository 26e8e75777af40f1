// Corvane's build of the batch processor: its IDs, message keys and hooks,
// and the one BatchService all of Corvane's processor objects share.
#pragma once

#include "batch/BatchService.h"

extern const BatchServiceIDs kCorvaneBatchIDs;
extern BatchService CorvaneBatch;
