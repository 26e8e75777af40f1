// Whether a page item carries links.
//
// Seam: held here until the merge engine's link check (`DocumentHasLinks`
// with its frame and text link callbacks, [merge state]) is built. This
// stand-in finds the frame links of the item and of the items below it (the
// item's variable link, attached data 'ZVQp'); text links are not looked at.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// Clears `found`, sets it to 1 when a link is found; always answers 0.
int16_t DocumentHasLinks(const UIDRef& item, uint8_t* found);
