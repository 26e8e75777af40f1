// The search criteria a frame's variable link names in the current record
// definition, which preflight uses to tell the frames' data apart.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "strings/PStr255.h"

struct SearchCriteria;

// 0 when the item's link (of kind 0) names search criteria of the current
// definition: `criteria` then points at them (the definition's own) and
// `linkName` (may be null) holds the link's key; 1 otherwise.
int16_t GetItemLinkSearchCriteria(const UIDRef& item, SearchCriteria** criteria, PStr255 linkName);
