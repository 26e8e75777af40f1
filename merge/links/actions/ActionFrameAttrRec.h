// The action-frame attribute record on its page item: encoding and decoding
// its JSON text (AttrRecJson.h) and storing it as the item's attached block
// 'zvqP' through the data-tag manager.
//
// Criterion kinds: 0 none (never holds), 1 and 3 the frame's text is empty,
// 2 the text contains arg; others never hold. Only an action of kind 1 in
// the first place of the action list has an effect: it omits the frame's
// page in the merged document (ActionFrameList.h). Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "links/actions/AttrRecItem.h"

int16_t EncodeActionFrameAttrRec(const ActionFrameAttrRec* record, void** block);
int16_t DecodeActionFrameAttrRec(void* block, bool dispose, ActionFrameAttrRec* record);

// 0 with status 0 when the item holds a valid record; 0 with status -1 when
// it holds none or an incomplete one; 1 for an invalid item, a missing
// record or data-tag manager, or text that does not parse.
int16_t GetActionFrameAttrRec(const UIDRef& item, ActionFrameAttrRec* record);
// 0 with status 0 once stored; a failed store shows
// "0x1B9B00kVNCVErrorApplySequenceFailed" and answers the manager's status;
// 1 for an invalid item, a missing record or manager, a failed encoding.
int16_t SetActionFrameAttrRec(const UIDRef& item, ActionFrameAttrRec* record);
// Removes the record: 1 for an invalid item reference, else 0.
int16_t ClearActionFrameAttrRec(const UIDRef& item);
