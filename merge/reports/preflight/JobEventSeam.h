// Seam: the job's event list, until [job queries and status] lands its
// AddJobEventCode (engine/queries/JobEvents.h); then this seam goes and the
// preflight check calls that. Unset, the event is dropped. Main thread only.
#pragma once

#include <cstdint>

struct PreflightJobEventHooks {
    int16_t (*addJobEventCode)(int32_t code) = nullptr;
};
PreflightJobEventHooks& PreflightJobEvents();

int16_t AddPreflightJobEvent(int32_t code);
