// The value of one link of the output definition for the current record,
// as the data preview shows it.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "strings/PStr255.h"

// The link value shown for the current record (`currentRecord` +
// `recordIndexBase`) of the output run's definition and source.
//
// With `status` non-zero returns it. Otherwise the given outs are cleared
// (any may be null). A negative `*linkIndex` returns 0; an index that names
// no extraction record of the definition becomes -1 and returns 0.
// `linkName` gets the entry's name, `fieldCode` its field number in the
// definition's field table as three digits, or "FNC" / "KWD" for a function
// or keyword link whose field is not in the table. Such links show their
// function text (or their name) and end there. Else with `checkTables` set,
// 262 when the definition's import translation table cannot be loaded;
// then the record engine evaluates the link: a result of -6 sets bit 0 of
// `*flags`, -3 leaves `value` empty. Returns the evaluation's status.
int16_t GetLinkValueForCurrentRecord(int32_t* linkIndex, PStr255 linkName, PStr255 fieldCode, PMString* value,
                                     int16_t status, int32_t* flags, int16_t checkTables);
