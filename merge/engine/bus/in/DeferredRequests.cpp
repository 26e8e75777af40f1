/*
 * A PendingRequester of 0 counts as a free slot; otherwise the codes must match to begin again.
 */
#include "engine/bus/in/DeferredRequests.h"

#include "engine/bus/out/MergeCompletion.h"

bool AcceptDeferredRequest(ModuleCode requester, int32_t selector) {
    const ModuleCode outstanding = PendingRequester();
    if (outstanding != 0 && outstanding != requester) return false;
    BeginDeferredRequest(requester, selector);
    return true;
}
