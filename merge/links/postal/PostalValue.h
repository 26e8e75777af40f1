// PostalValue: replacing a counted value block by a result text, shared by
// the postal bar-code front ends.
#pragma once

#include <cstdint>
#include <string_view>

// Frees *value (a pointer block, may be null) and puts a new block holding
// exactly `text`'s bytes (no terminator) in its place; *length becomes the
// byte count. An empty text leaves a null block. False when memory ran out
// (the value is then null and the length 0).
bool ReplaceValueBlock(uint8_t** value, int32_t* length, std::string_view text);
