// The one asynchronous request the merge plug-in serves at a time (the
// driver requests answered later with 402), as the dispatcher takes it.
//
// Only one requester can be waiting: while another requester's request is
// outstanding a new one is refused, so that the running job keeps its
// answer and the refused sender learns it at once. A requester that asks
// again replaces its own outstanding request.
#pragma once

#include <cstdint>

#include "bus/ModuleCode.h"

// The reply status of a refused request: wrong job state or busy.
inline constexpr int16_t kBusRequestBusy = -6022;

// True when the request is taken: the requester is remembered, the
// completion block cleared and the selector noted in it. False, changing
// nothing, while a request of another requester is outstanding.
bool AcceptDeferredRequest(ModuleCode requester, int32_t selector);
