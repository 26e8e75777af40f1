// Page-item utilities: rules of items and pages, asked of the outside rules
// module. Every query answers 0 when the module is absent or the request
// fails.
#pragma once

#include <cstdint>

#include "UIDRef.h"

class IDocument;

int16_t ItemHasRules(const UIDRef& item);         // a rule of kind 29
int16_t ItemHasRulesOfKinds(const UIDRef& item);  // kinds 14 to 18
// 1 when the module answers for the item and the lock word of its rule
// record (the 32-bit value at byte 584) is 0; else 0.
int16_t IsItemLocked(const UIDRef& item);
// `pageIndex` is 0-based; the module is asked for page pageIndex + 1.
int16_t PageHasRules(IDocument* document, int32_t pageIndex);         // kinds 23, 24
int16_t PageHasRulesOfKinds(IDocument* document, int32_t pageIndex);  // kinds 25 to 28
