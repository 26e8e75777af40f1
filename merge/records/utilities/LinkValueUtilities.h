// A link's value with its keywords, prefix and suffix; numbers read from a
// field; the keyword-name test and the stack-pad trim.
//
// Value buffers are pointer blocks (NewPtr) with a byte length; the owner
// frees them. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/DataSources.h"

// Evaluates the keywords of the record's value, then puts the prefix and
// suffix around it: each when its switch is on, the field status is 0 and
// either the prefix-everywhere preference is on or no `context` is given.
// With `utf8` prefix and suffix are converted to UTF-8 first. When either is
// added the value is replaced by one new block; otherwise (and without a
// record) the block stays as it is, and an empty value has none.
// `formatWord` gets the record's import filter. 113 when memory runs out
// (the value is then empty).
int16_t EvaluateKeywordInText(const ExtractionRecord* extraction, const void* context, uint8_t utf8,
                              int16_t* fieldStatus, uint8_t** value, int32_t* length, const UIDRef* frame,
                              const UIDRef* item, int16_t* formatWord, int16_t status);

// The field of link `name` for the record (see the range's record list) as
// an integer: 0 when it is 1 or more, otherwise (or on any failure) 1.
int16_t GetNumericFieldValue(RecordDefinition* definition, DataSource* source, const PMString& name,
                             int32_t recordIndex, bool listFlag, int32_t* number, int16_t* fieldStatus);

// The text equals the text links' no-data, end-of-file or stack-pad text.
bool IsKeywordLinkName(const PMString& text);

// With the trim preference on, removes leading and trailing spaces.
void ApplyStackPadding(uint8_t** value, int32_t* length);
