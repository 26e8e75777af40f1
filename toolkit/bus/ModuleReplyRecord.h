// ModuleReplyRecord: the 368-byte first record of most bus messages.
//
// The sender zero-fills it before placing its fields. A selector may pass a
// smaller record of its own family in the same slot (rules requests are 208
// bytes, driver jobs 224), so a receiver reads `senderCode` only for the
// selectors that are defined to carry a whole reply record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bus/ModuleCode.h"

#pragma pack(push, 1)
struct ModuleReplyRecord {
    int16_t status;         // the handler's status; 0 is success
    uint8_t payload[358];   // selector-specific
    ModuleCode senderCode;  // the sender's own code, to be answered later
    uint8_t unused[4];
};
#pragma pack(pop)

static_assert(sizeof(ModuleReplyRecord) == 368);
static_assert(offsetof(ModuleReplyRecord, senderCode) == 360);

// The merge plug-in's product code, which it puts in `senderCode` of its
// requests to the bar-code, administrator and pre-rendering plug-ins.
inline constexpr ModuleCode kMergeProductCode = MakeModuleCode("ZVQ8");
