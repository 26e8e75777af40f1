/*
 * Asks ICU whether a code point is white space; values above 0x10FFFF are not.
 */
#include "TextChar.h"

#include <unicode/uchar.h>

bool IsUnicodeWhiteSpace(char32_t character) {
    return character <= 0x10FFFF && u_isUWhiteSpace(static_cast<UChar32>(character));
}
