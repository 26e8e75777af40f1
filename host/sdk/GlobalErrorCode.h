// The host's global error code: the one result word that host commands,
// signals and plug-in code set and read.
//
// A failing command leaves its code here; a responder that sets a code in a
// "before" signal makes the host abandon the operation; a caller that
// handles a failure itself clears the code so that the host shows nothing.
// The code is 0 at the start of every session and stays set until it is
// cleared or set again. Without a host session, reads answer 0 and writes
// do nothing. Main thread only.
#pragma once

#include <cstdint>

#include "HostExport.h"

using ErrorCode = int32_t;

inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFailure = 1;         // a command or operation failed
inline constexpr ErrorCode kCancel = 2;          // the user cancelled (an import, ...)
inline constexpr ErrorCode kOutOfMemoryError = 3;  // a command that needs memory met low memory

HOST_API ErrorCode GetGlobalErrorCode();
HOST_API void SetGlobalErrorCode(ErrorCode code);
HOST_API void ClearGlobalErrorCode();
