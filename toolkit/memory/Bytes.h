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

// Big-endian fields of the stored record formats, read from and written to
// unaligned bytes.
inline uint32_t ReadBig32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}
inline uint16_t ReadBig16(const uint8_t* bytes) { return uint16_t(bytes[0] << 8 | bytes[1]); }
inline void WriteBig32(uint8_t* bytes, uint32_t value) {
    bytes[0] = uint8_t(value >> 24);
    bytes[1] = uint8_t(value >> 16);
    bytes[2] = uint8_t(value >> 8);
    bytes[3] = uint8_t(value);
}
inline void WriteBig16(uint8_t* bytes, uint16_t value) {
    bytes[0] = uint8_t(value >> 8);
    bytes[1] = uint8_t(value);
}
