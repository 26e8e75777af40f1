// Reading a page item's chart-tag block ('ZVQq') into a record: the block
// is a pointer block of the document's; one shorter than the record is
// refused before anything is copied.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "links/datatags/SarnetTagRec.h"

// With status 0: copies `block` (a pointer block) into `out` and answers 0;
// 1 when the block is missing or shorter than the record (`out` is then
// cleared). The block is freed when `freeBlock` is set, whatever the
// answer. A non-zero status is returned unchanged (the block is still
// freed when asked).
int16_t CopySarnetTagBlock(void* block, int16_t freeBlock, sarnetTagRec* out, int16_t status);

// The item's chart tag of the current mode, read through the data-tag
// manager: 0 and the record in `out`, 1 when the item has none (or it is
// not a whole record).
int16_t ReadItemSarnetTag(const UIDRef& item, sarnetTagRec* out);
