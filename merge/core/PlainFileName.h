// Names from record definitions that become the last component of a path
// (translation tables, index files) must stay in their folder; texts that
// become part of a file name (the suffix of a batch's saved copies) must
// not make it another folder's or an invalid name.
#pragma once

#include <cstdint>

// True for a length-prefixed name that is a plain file name: not empty,
// not "." or "..", without a separator or a NUL byte.
bool IsPlainFileName(const uint8_t* name);
// True for a length-prefixed text that can stand inside a file name: it
// may be empty; it holds no separator ("/", "\"), no ":", no "..", no NUL
// or other control character and none of the characters file systems
// reserve (* ? " < > |).
bool IsFileNameFragment(const uint8_t* text);
