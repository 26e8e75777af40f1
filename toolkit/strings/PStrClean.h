// Trimming, cutting and cleaning of length-prefixed strings and C strings.
#pragma once

#include "strings/PStr255.h"

// Removes leading and trailing blanks in place: any byte up to 32 and 0xCA,
// the platform's no-break space. A null pointer does nothing.
void TrimPStr(PStr255 text);
// Cuts the string before its first CR or LF.
void TruncatePStrAtLineEnd(PStr255 text);
// Removes, in place and until none is left, every six-byte run that begins
// with "<" and ends with ">" (a four-character code in angle brackets).
void RemoveAngleCodesFromPStr(PStr255 text);
// Removes every occurrence of `byte` from a C string in place.
void RemoveCharFromCStr(char* text, char byte);
// True for CR, "!", "/", ":", ";", "<", ">", "^" and "&": the bytes a name may
// not hold.
bool IsDelimiterChar(unsigned char byte);
