/*
 * Holds both driver-request hooks, null until assigned through the returned references.
 */
#include "engine/queries/DriverRequestsSeam.h"

MergeRecordRangeHook& MergeRecordRangeSeam() {
    static MergeRecordRangeHook hook = nullptr;
    return hook;
}

BuildRecordBatchHook& BuildRecordBatchSeam() {
    static BuildRecordBatchHook hook = nullptr;
    return hook;
}
