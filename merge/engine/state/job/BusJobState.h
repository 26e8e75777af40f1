// BusJobState: what an automation client sets between opening a merge
// session and starting its job, kept until the job's preparation reads it.
//
// The record range is in record numbers (both 0: every record). The
// duplication settings say how the job repeats records: copies per record,
// the field that carries a record's copies and whether that field is used,
// and the copies control frame found in the session's document. The record
// order a range text gave waits here until the next job's start takes it
// over (RecordOrder.h). Zero when the plug-in loads. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"
#include "engine/state/records/RecordOrder.h"

struct BusJobState {
    int32_t busFirstRecord = 0;
    int32_t busLastRecord = 0;
    int32_t duplicationCopies = 0;
    int32_t duplicationFieldNumber = 1;
    PMString duplicationFieldName;
    int16_t duplicationByField = 0;
    UIDRef copiesControlFrame;
    int16_t useCopiesControlFrame = 0;
    RecordOrder pendingRecordOrder;
};

BusJobState& BusJob();
// Back to the load-time values; for tests.
void ResetBusJob();
