// Variable links that outside modules and automation clients create and
// change without the variable-links panel.
//
// Texts come in length-prefixed (the auxiliary keys as a host string, commas
// between them). A key longer than a link's 64 characters, a name longer
// than its 31, or an auxiliary key longer than 64 is refused and nothing is
// written: cut short it would name another record.
//
// 1244: a1 frame (UIDRef, required), a2 key, a3 extraction record, a4
//   search criteria, a5 style record, a6 rule, a7 link flag and a8 second
//   flag (bytes), a9 note 1, a10 auxiliary keys (PMString). 0 stored; 1
//   refused or no frame; -1 the store failed.
// 1270: a1 frame, a2 key, a3 extraction record, a4 style record, a5 rule,
//   a6 link flag; as 1244.
// 557: a1 story (UIDRef; a text frame names its story), a2 start and a3 end
//   (int32), a4 key, a5 extraction record, a6 search criteria, a7 style
//   record, a8 rule, a9 link flag, a10 second flag, a11 note 1, a12
//   auxiliary keys (PMString). 0 when the data tag was put on [start, end);
//   -1 otherwise (equal ends, a refused text, no story or data-tag manager).
// 1271: a1 story, a2 start, a3 end, a4 key, a5 extraction record, a6 style
//   record, a7 rule, a8 link flag; as 557.
// 553: a1 item (UIDRef), a2 new key (PMString, required: 1 without it).
//   Every link of a valid item gets the key; without one the selection's
//   links do (1 without a selection manager).
// 1216: a1 item and a2 (int32) key number, both required; the number as
//   decimal text becomes the key of every link of the item.
// 1233, 1257: a1 document (UIDRef; invalid: the front document), a2 a C
//   string: not empty, the document's links become text tags, else its text
//   tags become links. 0 whatever the conversion reports; 1 without a
//   document.
// 568: a1 (PMString) the keys of the front document's frame and text links
//   appended, separated by a2 (PMString); a3 (int16) allows duplicates, a
//   missing a3 meaning none. The walk's result.
// 624, 626: a1 item, a2 and a3 length-prefixed texts (the rule's key and
//   name), a4 an optional one; the rules module stores the item's rule
//   (kind 2) and its answer is the status (-1018 without the module).
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t ApplyFrameVariableLink(const MergeBusCall& call);
int16_t ApplyFrameVariableLinkShort(const MergeBusCall& call);
int16_t InsertTextVariableLink(const MergeBusCall& call);
int16_t InsertTextVariableLinkShort(const MergeBusCall& call);
int16_t ChangeItemKeys(const MergeBusCall& call);
int16_t ChangeItemKeysNumeric(const MergeBusCall& call);
int16_t ConvertTagsAndLinks(const MergeBusCall& call);
int16_t CollectLinkKeys(const MergeBusCall& call);
int16_t QueryItemRule(const MergeBusCall& call);
