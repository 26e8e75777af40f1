// Characters with a meaning of their own in a story's text, and the
// host's Unicode white-space test.
#pragma once

#include "HostExport.h"

inline constexpr char16_t kTextChar_Tab = 0x09;
inline constexpr char16_t kTextChar_LF = 0x0A;  // forced line break inside a paragraph
inline constexpr char16_t kTextChar_CR = 0x0D;  // paragraph end; also the end-of-story mark
inline constexpr char16_t kTextChar_PageNumber = 0x18;   // the current page's number
inline constexpr char16_t kTextChar_SectionName = 0x19;  // the current section's name
inline constexpr char16_t kTextChar_ObjectReplacement = 0xFFFC;  // the anchor of an inline item

// True for the characters Unicode gives the White_Space property (blanks,
// tabs, line and paragraph ends, the no-break and typographic spaces).
HOST_API bool IsUnicodeWhiteSpace(char32_t character);
