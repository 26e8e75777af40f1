// The JSON text of the attribute records, written and read by one codec for
// both records; AttrRecJsonNames says which record's member names and alert
// texts to use.
//
// Text: {"version":1,"<record>":{"<criteria>":[...],"<actions>":[...]}},
// each list an array of {"item":int,"arg":string,"context":int}, written
// compact in UTF-8 with the members in this order. The block is a pointer
// block (NewPtr) of exactly the text's length, with no terminating zero.
//
// Reading never trusts the block: the text is bounded by the block's size,
// nesting does not recurse on the stack, a member of an unexpected type
// reads as 0 or an empty text (a list that is not an array as an empty
// list), and each list keeps at most kAttrRecMaxItems items, so that a
// damaged record cannot exhaust memory. Errors are error alerts with fixed
// texts that begin with the function's name.
#pragma once

#include <cstdint>

#include "links/actions/AttrRecItem.h"

// The most criteria, and the most actions, a record read from a document keeps.
inline constexpr int32_t kAttrRecMaxItems = 1000;

struct AttrRecJsonNames {
    const char* encoder;      // "EncodeActionFrameAttrRec"
    const char* decoder;      // "DecodeActionFrameAttrRec"
    const char* parseWord;    // the record's name in the parse alert
    const char* bufferWord;   // the record's name in the allocation alert
    const char* record;       // "actionFrameAttrRec"
    const char* criteria;     // "actionFrameCritList"
    const char* actions;      // "actionFrameActionList"
};

extern const AttrRecJsonNames kActionFrameJsonNames;
extern const AttrRecJsonNames kVarTableJsonNames;

// 0, or 1 when the record or the output is missing or the block cannot be
// allocated (its alert shown).
int16_t EncodeAttrRec(const AttrRecJsonNames& names, const AttrRecLists* record, void** block);
// 1 for a null block or text that does not parse (its alert shown); else 0,
// with the record's status 0 when it was read whole and -1 when a member
// was missing (its alert shown) or the text was empty. With `dispose` the
// block is freed once copied. Without a record the text is only parsed.
int16_t DecodeAttrRec(const AttrRecJsonNames& names, void* block, bool dispose, AttrRecLists* record);
