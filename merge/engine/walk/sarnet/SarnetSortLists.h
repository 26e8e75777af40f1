// The Sarnet sort lists: what the sort walk before a chart run files its
// tagged page items into. They live for the session (empty at start);
// ClearSarnetSortNames empties the frame order, never the number pairs, so
// pairs of an earlier walk stay (a pair is never added twice). Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "UIDRef.h"

struct SarnetSortNumber {
    int32_t pageIndex;  // -1: on no page
    int32_t number;
    friend bool operator==(const SarnetSortNumber&, const SarnetSortNumber&) = default;
};

struct SarnetSortLists {
    // Items whose tag text is empty, in reading order.
    std::vector<UIDRef> sarnetFrameOrder;
    // Items whose tag text reads as a number, by page index, then number.
    std::vector<SarnetSortNumber> sarnetSortNumbers;
};

SarnetSortLists& SarnetLists();
