// Whether a page item holds anything that changes from record to record:
// a link that the caller's callbacks find, the variable-item mark, an item
// rule of the outside rules module, or a placed file named as generated
// content. Asked by the drivers and the pre-rendering plug-in (selector
// 548) before they treat an item as static. Read only; main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"

class VNCVFrameCallback;
class VNCVStoryCallback;

// 1 when something variable was found, else 0. The callbacks raise `found`
// (shared with them) when they see a link; the walk stops there.
// - A group: each frame among its descendants in list order, the group's
//   own link, then its other children from the last to the first.
// - Another item: its mark, its rule (the rule record's word at byte 584 is
//   0), a graphic frame without text whose placed file's name begins with
//   "QXW" or "plotwisp" (letters in any case), its frame link; a text frame
//   also its story with the items anchored in it and the links of every
//   frame of its thread; then its children from the last to the first.
int16_t ProcessGroupItems(const UIDRef& item, VNCVFrameCallback* frame, VNCVStoryCallback* story, int16_t* found);

// ProcessGroupItems with the link-check callbacks of the active mode.
int16_t ItemHoldsVariableContent(const UIDRef& item);
