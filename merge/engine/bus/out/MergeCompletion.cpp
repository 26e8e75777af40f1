/*
 * Keeps the single completion block and the waiting driver's code as shared state;
 * BeginDeferredRequest sets both together, while SetPendingRequester changes the code alone and
 * leaves the block as it was.
 */
#include "engine/bus/out/MergeCompletion.h"

#include <cstring>

namespace {
MergeCompletionBlock gCompletion{};
ModuleCode gPendingRequester = 0;
}  // namespace

MergeCompletionBlock& MergeCompletion() { return gCompletion; }

ModuleCode PendingRequester() { return gPendingRequester; }

void SetPendingRequester(ModuleCode code) { gPendingRequester = code; }

void BeginDeferredRequest(ModuleCode requester, int32_t selector) {
    gPendingRequester = requester;
    std::memset(&gCompletion, 0, sizeof gCompletion);
    gCompletion.completedSelector = selector;
}
