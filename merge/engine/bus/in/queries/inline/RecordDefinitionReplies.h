// Old-style replies about the record definition in use: they read and
// write the reply record itself, set its status and never the call's
// result; with a null reply they do nothing.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 512: reply 32 an extraction-record index; reply 56 its name
// (length-prefixed), 36 the number of the definition's field it reads (-1:
// none), 40 eight zero bytes, 49 its delete-line byte, 52 its no-data
// setting. Status -6002 without a current definition, -6006 when the index
// names no record.
int16_t GetDDFFieldInfoRecord(const MergeBusCall& call);
// 528: reply 56 the current definition's name; the previous name into the
// 32-byte buffer the pointer at reply 320 names, when it is not null.
int16_t GetCurrentDDFNameRecord(const MergeBusCall& call);
// 546: the status of making sure the front document's record definition
// is in the loaded set.
int16_t LoadDocumentRecordDefinitionRecord(const MergeBusCall& call);
// 2025: the current definition made current again, its rules handed to
// the rules module; the reply is not written.
int16_t ReloadRecordDefinitionAndRulesRecord(const MergeBusCall& call);
