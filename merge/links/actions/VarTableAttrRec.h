// The variable-table attribute record on its table: encoding and decoding
// its JSON text (AttrRecJson.h) and storing it as the data block of the
// table's data-tag table attribute, whose four texts are "Corvane",
// "Highlight", "Green" and "Spare". A record under another owner word is
// not read. `table` is any object that answers the host's table interfaces
// (the table model). Main thread only.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "links/actions/AttrRecItem.h"

// Set to 1 whenever a variable table lost rows or went whole; the text and
// table selection operations clear it before their own work and read it
// afterwards. The one table-changed flag of the process.
extern int16_t VarTableAppliedFlag;

int16_t EncodeVarTableAttrRec(const VarTableAttrRec* record, void** block);
int16_t DecodeVarTableAttrRec(void* block, bool dispose, VarTableAttrRec* record);

// Status -1 first. 1 for a missing table or data-tag manager or a table
// that gives no attributes; 0 with status -1 when the table has no such
// attribute, another owner word or no data; otherwise the decoder's answer.
int16_t GetVarTableAttrRec(IPMUnknown* table, VarTableAttrRec* record);
// Status -1 first; puts a new attribute with the record's JSON on the
// table: 0 with status 0 on success; a refusal shows
// "0x1B9B00kVNCVErrorApplySequenceFailed" and answers the table's status;
// 1 for a missing table, record or manager, or a failed encoding.
int16_t SetVarTableAttrRec(IPMUnknown* table, VarTableAttrRec* record);
// Removes the attribute through the clear-overrides command: 1 for a
// missing table, else 0 (what the command answers is not passed on).
int16_t ClearVarTableAttrRec(IPMUnknown* table);
