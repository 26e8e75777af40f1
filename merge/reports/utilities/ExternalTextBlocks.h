// The data of an image link of the CV image kind, fetched from the outside
// asset fetcher as three blocks and joined into one buffer.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// Asks the fetcher about `item` (`value` passed through to it). On its
// status 0 the buffer `*data` held is freed and replaced by a new pointer
// block (the caller's) holding the three blocks in order; `length` is
// their total. A non-zero status comes back as it came and nothing
// changes. -1 without a data pointer.
int16_t FetchExternalTextBlocks(const UIDRef& item, void* value, uint8_t** data, int32_t* length);
