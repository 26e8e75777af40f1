// Byte copies, fills and byte-order helpers for the fixed record formats.
#pragma once

#include <cstdint>

// Copies `length` bytes from `source` to `destination`; nothing when length
// < 1. Overlapping ranges are copied as if through a buffer.
void BlockMove(const void* source, void* destination, int32_t length);
// The same with the destination first; nothing for 0.
void CopyBytes(void* destination, const void* source, int32_t length);
// Sets `length` bytes to `fill`; nothing for 0.
void FillBytes(void* destination, unsigned char fill, int32_t length);
// Zeroes `length` bytes; nothing for 0.
void ClearBytes(void* destination, int32_t length);
// The value with its four bytes reversed.
uint32_t SwapLong(uint32_t value);
// The value with its two bytes reversed.
uint16_t SwapShort(uint16_t value);
// The value unchanged: where a stored number is read back from the record
// engine's own index files, which keep the machine's byte order.
int32_t PassThroughLong(int32_t value);
