// The host's global error code, as the document layer uses it.
//
// Commands report failure by setting it; sequences roll back when it is set
// as they end; document signals abandon a save or revert through it. This
// is the one place the document layer reads and writes it: when the
// session-wide error service exists, these functions forward to it.
#pragma once

#include <cstdint>

#include "HostExport.h"

namespace host {

using ErrorCode = int32_t;
inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFailure = 1;
inline constexpr ErrorCode kCancel = 2;
inline constexpr ErrorCode kOutOfMemoryError = 3;

HOST_API ErrorCode GetGlobalErrorCode();
HOST_API void SetGlobalErrorCode(ErrorCode code);
inline void ClearGlobalErrorCode() { SetGlobalErrorCode(kSuccess); }

}  // namespace host
