// The key transform and the range narrowing of the table tagger, after the
// tagger settings of the application preferences (keep digits, keep
// letters, key prefix and suffix with their modes, "$" trim, number trim).
// Keys are length-prefixed strings in the platform encoding. Main thread
// only.
#pragma once

#include <cstdint>
#include <string>

#include "strings/PStr255.h"

// The key transform, in place: the prefix (mode 1 adds it), only ASCII
// digits and/or letters when either is kept, the suffix (mode 1); then a
// prefix (mode 2) or the longest prefix of a comma-separated list (mode 3,
// at most 32 entries of at most 15 characters, spaces ignored) is removed
// from the front, a suffix likewise from the end, and angle-bracket codes
// go.
void FormatSequenceNumberText(PStr255 key);
// The key-paste formatting: the key transform above, applied when the
// preferences ask for pasted keys to be formatted; otherwise nothing.
void FormatPastedKeyText(PStr255 key);

// Narrows [*start, *start + *length) of `text` (indexed as the story is):
// from the front it skips CR, LF, white space (with `trimWhiteSpace`), "$"
// (with the "$" option), TAB, the right-indent tab (8) and, with number
// trim 2 or 4, everything but digits, "$" and a "." before a digit; from
// the end likewise, the number trim (3 or 4) dropping every non-digit.
// Positions outside the text count as skipped. Returns 0.
int16_t TrimCellTextRange(const std::u16string& text, int32_t* start, int32_t* length, int16_t trimWhiteSpace);
