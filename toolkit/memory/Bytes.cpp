/*
 * Guards memmove and memset behind signed lengths: the test for lengths below 1 keeps a negative
 * count from becoming a huge size_t. CopyBytes and ClearBytes rely on the guards of BlockMove and
 * FillBytes.
 */
#include "memory/Bytes.h"

#include <cstring>

void BlockMove(const void* source, void* destination, int32_t length) {
    if (length < 1 || !source || !destination) return;
    std::memmove(destination, source, static_cast<size_t>(length));
}

void CopyBytes(void* destination, const void* source, int32_t length) { BlockMove(source, destination, length); }

void FillBytes(void* destination, unsigned char fill, int32_t length) {
    if (length < 1 || !destination) return;
    std::memset(destination, fill, static_cast<size_t>(length));
}

void ClearBytes(void* destination, int32_t length) { FillBytes(destination, 0, length); }

// For example, 0x12345678 becomes 0x78563412.
uint32_t SwapLong(uint32_t value) { return __builtin_bswap32(value); }

uint16_t SwapShort(uint16_t value) { return __builtin_bswap16(value); }

int32_t PassThroughLong(int32_t value) { return value; }
