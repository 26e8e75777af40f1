// Filling the numbered placeholders "^0".."^3" of message texts.
#pragma once

#include "PMString.h"
#include "strings/PStr255.h"

// Rewrites `text` in place: each byte other than "^" is kept; a "^" is
// dropped together with the byte after it, and "^1", "^2" and "^3" put
// value1, value2 or value3 in their place (nothing for a null value). A lone
// "^" at the end is dropped; "^0" is not a placeholder here. The result is
// clamped at 255 bytes.
void ReplaceCaretParams(PStr255 text, const PStr255 value1, const PStr255 value2, const PStr255 value3);

// Fills placeholders from the values given (non-null), in argument order:
// each one takes the first occurrence of the lowest-numbered placeholder of
// "^0".."^3" that is still unfilled; a value for which none is left is
// ignored. Only the placeholders of the text as it came in count, so a value
// that itself holds "^2" is put in as it stands.
void ReplaceCaretParamsPM(PMString& text, const PMString* value0, const PMString* value1 = nullptr,
                          const PMString* value2 = nullptr, const PMString* value3 = nullptr);

// Replaces the first occurrence of "^0", "^1" and "^2" of the text as it
// came in by value0, value1 and value2, each only when that value is given.
void ReplaceFirstCaretParamsPM(PMString& text, const PMString* value0, const PMString* value1,
                               const PMString* value2);
