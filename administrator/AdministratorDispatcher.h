// The administrator plug-in's bus dispatcher ("ZVQl").
//
// Selectors (arguments are pointers of the argument record; a null argument
// record makes every argument null):
// - 1310 probe: byte 0 of the argument record becomes 1; result 0 (-1
//   without an argument record).
// - 1314 help page: a1, a2 C texts (product identifier, prefix; may be null).
// - 1316 support folder.
// - 1319 fetch: a1 URL and a2 reply as 8-bit strings (both required), a3
//   out raw code.
// - 1322 download: a1 URL (8-bit string), a2 output path (wide string, may
//   be null), a3 in/out time value, a4 out raw code, a5 out error text
//   (8-bit string), a6 out HTTP response code.
// - Any other selector: -1, nothing else.
// The network selectors answer 0 for raw code 0 and -6080 otherwise. The
// reply record is never read or written.
#pragma once

#include <cstdint>

#include "bus/ModuleCallBlock.h"

inline constexpr int16_t kAdministratorFailure = -6080;

int32_t DispatchAdministratorCommand(ModuleCallBlock* block);
