// The bus faces of the item and rule services: the rule context the rules
// module reads back, an item's rule record, the attached object name and
// the named-object search, and the control-box lists the drivers ask for.
//
// Every pointer may be missing: an output not given is not written, a
// missing input answers the request's own error (1, or -1 for the
// control-box lists), never a fault.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 566, 1203: a1 to a13 receive the record number, page and spread in the
// record, the rule name (256-byte length-prefixed), page and spread number,
// the output type code, the item (UIDRef), the span number and the four
// texts. -6022 outside an output run and outside catalogue mode (the
// outputs are filled all the same), else 0.
int16_t HandleGetRuleContext(const MergeBusCall& call);
// 625, 627: a1 item, a2 to a4 the rule name, value and criteria name
// (256-byte texts), a5 the item's spread index, a6 its output unit + 1. The
// rules module's status (-1018 when it is absent); 1 without an item.
int16_t HandleGetItemRuleInfo(const MergeBusCall& call);
// 1217: a1 document (the invalid reference: the front document), a2 name,
// a3 page (int32, page 0 when null), a4 the item found (cleared first).
int16_t HandleFindNamedObject(const MergeBusCall& call);
// 1218: a1 item, a2 text (empty or missing: removed).
int16_t HandleSetItemAttachedText(const MergeBusCall& call);
// 1219: a1 item, a2 out text (256 bytes).
int16_t HandleGetItemAttachedText(const MergeBusCall& call);
// 588: a1 document (UIDRef), a2 out UIDList of the document's control
// boxes. -1 without a list.
int16_t HandleGetNameBoxItems(const MergeBusCall& call);
// 589: a1 UIDList, num0 role, num1 and num2 first and last page index
// (from 0), a2 out UIDList of the boxes of that role on those pages. -1
// when a list is missing.
int16_t HandleGetTaggedItems(const MergeBusCall& call);
