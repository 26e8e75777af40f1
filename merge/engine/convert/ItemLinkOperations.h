// Operations on the links of one page item and everything inside it:
// - ChangeKeysInPageItem gives every link a new key (change type 1 and 4:
//   text and frame links; 2: text links and the frame links of text
//   frames; 3: the frame links of frames without text; any other type
//   changes nothing on the item, its children are still visited). A key
//   longer than a link's 64-character key field is refused with an alert
//   before anything changes;
// - ProofDocument puts the proof text of every link of the item in place;
// - RunItemLinkCallbacks runs a caller's pair of callbacks over the item
//   the same way (the proof, and the pull of selected items).
// All visit the item, then its children from the last to the first; a
// child's non-zero result ends the visit of its siblings. They run inside
// the caller's command sequence. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// 0, or the callbacks' first non-zero result; 1 for a refused key or when a
// callback cannot be built.
int16_t ChangeKeysInPageItem(const UIDRef& item, const uint8_t* newKey, int16_t changeType);

// 0 when the item was proofed (also when a child stopped the visit of its
// siblings); 1 when a callback cannot be built or a text column has no
// story; else the first non-zero result of a callback on the item itself.
int32_t ProofDocument(const UIDRef& item);

class VNCVFrameCallback;
class VNCVStoryCallback;
// 0, or the first non-zero result of a callback on the item itself; 1 when
// a text column has no story.
int32_t RunItemLinkCallbacks(const UIDRef& item, VNCVFrameCallback* frame, VNCVStoryCallback* story);
