/*
 * Keeps job event codes in a fixed array filled from the front, so the first zero slot also ends
 * the search for a duplicate.
 */
#include "engine/bus/in/queries/status/JobEvents.h"

#include "engine/state/VNCVMergeState.h"

int16_t AddJobEventCode(int32_t code) {
    for (int32_t& slot : MergeState.jobEventCodes) {
        if (slot == code || slot == 0) {
            slot = code;
            return 0;
        }
    }
    return 1;
}

int16_t ReportJobEvent(const MergeBusCall& call) {
    const int32_t* code = call.ArgAs<const int32_t>(1);
    return code ? AddJobEventCode(*code) : 0;
}
