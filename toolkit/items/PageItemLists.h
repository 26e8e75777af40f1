// Page items as the selection suites of every plug-in see them: an item's
// class, whether it is a frame, and a selected item list rewritten to the
// frames it stands for.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "UIDList.h"
#include "UIDRef.h"

// The item's boss class; kInvalidClass when it names nothing.
ClassID ClassOfItem(const UIDRef& item);
// Whether the item is a graphic frame (a frame of any content).
bool IsGraphicFrameItem(const UIDRef& item);
// Rewrites the list from its last entry to its first: frames (and groups
// with keepGroups) stay, a text column becomes its frame, anything else its
// nearest frame above it, or goes when it has none. Not made unique.
void NormalizeItemList(UIDList* list, int16_t keepGroups);
