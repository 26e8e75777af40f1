// DispatchMergeCommand: the merge plug-in's one dispatcher, behind both of
// its module interfaces ("ZvqM" and "ZvqL"); the selector, not the code,
// decides the mode.
//
// Contract: the block's result is 0 on return unless a handled selector
// came without a reply record (then -1, and no work was done). A selector
// the table does not name leaves the reply untouched, so 400 serves as a
// presence probe. Handled selectors answer their 16-bit status
// sign-extended into the reply's first 32 bits. Old-style selectors, 302
// and 305 do nothing without a reply record. After every call a pending
// engine error is reported. Returns the automation flag after the call.
// Main thread only; never re-entered from its own handlers.
#pragma once

#include <cstdint>

#include "bus/ModuleCallBlock.h"

int32_t DispatchMergeCommand(ModuleCallBlock* block);

// The version the merge plug-in answers to the probe 401.
inline constexpr int32_t kMergeVersionMajor = 5;
inline constexpr int32_t kMergeVersionMinor = 12;
