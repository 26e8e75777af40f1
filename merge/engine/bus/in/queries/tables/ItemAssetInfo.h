// 575: what a driver needs to write a placed picture once: the item's
// placed-picture mark gives its entry in the job's placed-picture cache.
// a1 the item; a2 a new UTF-8 copy of the entry's file path (pointer
// memory, the caller frees it), a3 its PDF page, a4 its image bounds as one
// BusRect, a5..a8 its image transform, a9 the mark's flag (16-bit). -1 and
// no outputs when the item has no mark or the mark's index is not an entry
// of the cache (a mark left from an earlier job); -6007 when the path
// cannot be allocated.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t GetItemAssetInfo(const MergeBusCall& call);
