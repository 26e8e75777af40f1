// What a driver asks about single page items and item lists while it
// writes a job.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 1406: a1 the item; a2 (byte) 1 when it is a control box, a3 (32-bit) the
// box's role (0 when it is none). Status 0.
int16_t GetItemLinkCount(const MergeBusCall& call);
// 1407: a1 an item list; a2 (byte) its entry count (0 without a list).
// Status 0.
int16_t CountExtraItems(const MergeBusCall& call);
