// JobSend: how a state sends an asynchronous request and waits for it.
#pragma once

#include <cstdint>

#include "DriverState.h"
#include "JobWork.h"

// Stores the state a successful completion moves to, waits in `wait` and
// sends. A request that is not taken (absent receiver, refusal) is never
// completed: it counts as a failed completion at once (43); in a job
// already cancelled the finishing route goes on without that step.
template <class Send>
void SendAndWait(int16_t wait, int16_t next, Send send) {
    DriverGlobals& d = Driver();
    d.savedNextState = next;
    d.jobState = wait;
    const int16_t status = send();
    if (status != 0 && d.jobState == wait) d.jobState = Work().cancelHandled ? next : 43;
}
