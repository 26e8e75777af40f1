// The kind filter of collected page items (sequencing, the current page's
// and a spread's items).
#pragma once

#include <cstdint>

#include "UIDRef.h"

// kind: 1 frames of any kind, 2 text frames, 3 frames without text,
// 4 groups. 1 when the item takes part.
// A group takes part only while groups are kept whole, and then only when
// one of its descendants is accepted by the script module's item test or
// the group carries links. A frame the script module refuses is dropped
// unless it carries links. No script module: nothing is accepted by it.
int16_t ItemMatchesKind(const UIDRef& item, int32_t kind, int16_t keepGroups);
// 1 when the item is a group and the script module's item test accepts one
// of its page items, at any depth; 0 for other items.
int16_t GroupHasScriptedItem(const UIDRef& item);
