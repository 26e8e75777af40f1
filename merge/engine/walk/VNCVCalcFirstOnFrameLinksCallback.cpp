/*
 * Offers the spread bounds of linked page items to a first-on table. ParseFrameLink lets through
 * only links the candidate accepts, and the base then calls ProcessFrameLink for them.
 */
#include "engine/walk/VNCVCalcFirstOnFrameLinksCallback.h"

#include "engine/state/pictures/PlacedPictureCache.h"
#include "memory/Pointers.h"

VNCVCalcFirstOnFrameLinksCallback::VNCVCalcFirstOnFrameLinksCallback(FirstOnTable* table) : table(table) {
    status = table ? candidate.Status() : 1;
}

int16_t VNCVCalcFirstOnFrameLinksCallback::ParseFrameLink(void* linkBytes) {
    if (!linkBytes || status != 0) return 0;
    return candidate.Parse(static_cast<const uint8_t*>(linkBytes), GetPtrSize(linkBytes)) ? 1 : 0;
}

int16_t VNCVCalcFirstOnFrameLinksCallback::ProcessFrameLink() {
    // The table is not null here: a null one sets status to 1, and ParseFrameLink then answers 0.
    candidate.Offer(*table, GetItemSpreadBounds(item));
    return 0;
}
