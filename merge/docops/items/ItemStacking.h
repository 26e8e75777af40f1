// Page-item utilities: where an item stands among the others, by stacking
// order and by layer. The changes run as host commands inside the caller's
// sequence; where the items lie does not change. Main thread only.
#pragma once

#include <cstdint>

#include "UIDList.h"
#include "UIDRef.h"

// Moves `item` into the hierarchy that holds `reference`, directly after it
// (one place higher in stacking order). Nothing runs when it stands there
// already. 0 when it stands there; 1 for a null reference or an item that
// is no page item; else the host command's error.
int32_t MoveItemAboveItem(UID item, const UIDRef& reference);

// Moves the items onto the document layer `layer` of their own spreads, in
// front of what that layer holds. 0 when moved; 1 for an empty list, no
// layer or no command; else the host command's error.
int32_t MoveItemsToLayer(const UIDList& items, const UIDRef& layer);

class IDocument;

// After a range merge: the walker's extra items (the groups and copies the
// merge placed) that still stand on a spread are moved onto the document's
// active layer, where the user works, and the job log says how many went
// to which layer. The number moved; 0 when there is nothing to move.
int32_t MoveExtraItemsToLayer(IDocument* document, const UIDList& items);
