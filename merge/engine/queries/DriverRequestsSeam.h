// Seam: the range merge and the batch build that the driver requests own.
// Owner: [driver requests] (MergeRecordRange and the batch build of the
// working copy). Until that work lands the hooks are null and the requests
// that need them answer -1, "a request not carried out"; tests set them.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// Merges the pass's records into `document`; the 16-bit stop result.
using MergeRecordRangeHook = int16_t (*)(const UIDRef& document, int16_t passOrder, bool prepare, bool passOption);
// Builds the pages of `batchSize` records; failures into EngineStatus.
using BuildRecordBatchHook = void (*)(const UIDRef& document, int32_t batchSize, const uint8_t flags[5]);

MergeRecordRangeHook& MergeRecordRangeSeam();
BuildRecordBatchHook& BuildRecordBatchSeam();
