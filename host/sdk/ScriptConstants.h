// Scripting numbers: the script-argument store keeps the number the system's
// code asks for (30489); the host's own live in 0x7F1900..0x7F19FF.
#pragma once

#include <cstdint>

#include "IDs.h"

// Interfaces on the session
inline constexpr PMIID IID_ISCRIPTARGS{30489};
inline constexpr PMIID IID_ISCRIPTFACADE{0x7F1901};

// Implementations
inline constexpr ImplementationID kScriptArgsImpl{0x7F1900};
inline constexpr ImplementationID kScriptFacadeImpl{0x7F1901};

// A script property or method: a four-character ID ('BPsd').
using ScriptID = uint32_t;

// Results of script requests and of the script-file check.
inline constexpr int32_t kScriptResultSuccess = 0;
inline constexpr int32_t kScriptResultFailure = 1;          // what a provider answers for a request it cannot do
inline constexpr int32_t kScriptResultUnknownProperty = 2;  // no provider claims the ID: the base's answer
inline constexpr int32_t kScriptResultNoTarget = 3;         // the target is gone (document closed, item deleted)
inline constexpr int32_t kScriptResultRefused = 4;          // a script name or folder that is not allowed
inline constexpr int32_t kScriptResultFileNotFound = 29446;
