// The merge plug-in's one deferred completion: the block it sends with
// selector 402 to the driver whose asynchronous request is outstanding, and
// that driver's code (0 when no request is outstanding).
#pragma once

#include <cstddef>
#include <cstdint>

#include "bus/ModuleCode.h"

#pragma pack(push, 1)
struct MergeCompletionBlock {
    int32_t status;             // 0 success
    int32_t completedSelector;  // the request being completed
    uint8_t stopFlag;           // 1 asks the driver to end its job
    uint8_t zero[16095];
};
#pragma pack(pop)

static_assert(sizeof(MergeCompletionBlock) == 16104);
static_assert(offsetof(MergeCompletionBlock, completedSelector) == 4);
static_assert(offsetof(MergeCompletionBlock, stopFlag) == 8);

MergeCompletionBlock& MergeCompletion();
// The code of the driver waiting for its completion; 0 when none.
ModuleCode PendingRequester();
void SetPendingRequester(ModuleCode code);
// What the dispatcher does before an asynchronous request runs: remembers
// the requester, clears the block and notes the selector being served. A new
// request replaces an outstanding one.
void BeginDeferredRequest(ModuleCode requester, int32_t selector);
