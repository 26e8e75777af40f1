// Data placeholders in a text a user typed: a link name between "<$" and
// ">" or between "[$" and "]", with "++" or "--" at its end for the next or
// the previous record. Of the two styles, the angle style is used when the
// text holds "<$" with a ">" after it, else the square style; a call never
// mixes them. A backslash right before both markers (and the text's first
// backslash being the opening one) makes a placeholder literal; "<$>" is
// empty. In "<$a<$b>" the placeholder is "<$b>".
//
// These are the checks the dialogs run before they keep such a text; the
// merge's replacement of placeholders by values is not done here.
#pragma once

#include <cstdint>

#include "PMString.h"

// Replaces the em dash (U+2014, what typographic correction makes of two
// hyphens) at the end of every placeholder's name by "--". Literal and
// empty placeholders are left as they are.
void MaskDataPlaceholders(PMString& text);

// Checks that every placeholder names an extraction record of the current
// record definition (byte by byte, case-sensitive, without its "++" or
// "--"). `count` (may be null) gets the number of placeholders met, literal
// and empty ones included. 0, or -1 when one names no record or there is
// no current definition.
int16_t CheckDataPlaceholders(const PMString& text, int32_t* count);
