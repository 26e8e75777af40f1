// How a host command that cannot do its work says so: the global error
// code, which rolls its frame back when Do returns.
#pragma once

#include "GlobalErrorCode.h"

namespace host {

inline void FailCommand() { SetGlobalErrorCode(kFailure); }

}  // namespace host
