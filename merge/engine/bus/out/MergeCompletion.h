// The merge plug-in's one deferred completion: the block it sends with
// selector 402 to the driver whose asynchronous request is outstanding, and
// that driver's code (0 when no request is outstanding).
#pragma once

#include <cstddef>
#include <cstdint>

#include "bus/ModuleCode.h"
#include "bus/wire/MergeCompletionBlock.h"

MergeCompletionBlock& MergeCompletion();
// The code of the driver waiting for its completion; 0 when none.
ModuleCode PendingRequester();
void SetPendingRequester(ModuleCode code);
// What the dispatcher does before an asynchronous request runs: remembers
// the requester, clears the block and notes the selector being served. A new
// request replaces an outstanding one.
void BeginDeferredRequest(ModuleCode requester, int32_t selector);
