// Request 573: a driver asks for the next batch of records (BatchBuild.h).
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 573, MergeRecordBatch: flags 0 to 4, num 0 the batch limit, a1 the
// document. Answered in the call (status 0; the result in EngineStatus).
int16_t HandleMergeRecordBatch(const MergeBusCall& call);
