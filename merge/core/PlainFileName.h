// Names from record definitions that become the last component of a path
// (translation tables, index files) must stay in their folder.
#pragma once

#include <cstdint>

// True for a length-prefixed name that is a plain file name: not empty,
// not "." or "..", without a separator or a NUL byte.
bool IsPlainFileName(const uint8_t* name);
