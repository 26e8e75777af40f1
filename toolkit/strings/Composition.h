// Precomposing Latin letters written with combining accents.
//
// Text from some sources (file names from other systems, pasted text) spells
// an accented letter as the base letter followed by a combining mark. The
// platform 8-bit encoding only knows the precomposed letters, so such text is
// composed before it is converted.
#pragma once

#include <cstdint>

#include "strings/PStr255.h"

// Composes `length` UTF-8 bytes into `out` (at least `length` bytes): a base
// letter followed by a combining grave, acute, circumflex, tilde, diaeresis,
// ring above or cedilla becomes its precomposed letter. Returns the number
// of bytes written.
int32_t ComposeCombiningAccents(const unsigned char* in, int32_t length, unsigned char* out);
// Composes a PStr255 that holds UTF-8 and rewrites it, in place, in the
// platform encoding (at most 255 bytes). Text that is not valid UTF-8 is left
// as it was.
void SetPMStringFromPStrComposed(PStr255 text);
