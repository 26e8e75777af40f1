// JobSend: how a state sends an asynchronous request and waits for it.
#pragma once

#include <cstdint>

#include "DriverState.h"
#include "JobWork.h"

// Stores the state a successful completion moves to, waits in `wait` and
// sends. A request that is not taken (absent receiver, refusal) is never
// completed: it counts as a failed completion at once (FailWaitingStep).
// The waiting step failed with `status` (its completion said so, or the
// request was not taken): the job has failed. Before the finishing route
// the failure takes it to 43; the finishing route's steps (closing the
// working document, reopening the user's) and every step after a cancel
// are tried once and the route goes on without them, so a close or a
// reopen that keeps failing never brings the job back to itself. The first failure is the
// job's result and goes to the job log.
void FailWaitingStep(int16_t status);

template <class Send>
void SendAndWait(int16_t wait, int16_t next, Send send) {
    DriverGlobals& d = Driver();
    d.savedNextState = next;
    d.jobState = wait;
    const int16_t status = send();
    if (status != 0 && d.jobState == wait) FailWaitingStep(status);
}
