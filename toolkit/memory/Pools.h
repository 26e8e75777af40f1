// Pools: families of pointer blocks freed together.
//
// The owner keeps one MemPoolPage* (the pool head), initially null; it points
// to the newest page. Each page records up to 512 blocks. Pages and blocks
// are NewPtr blocks, so the error word behaves as with NewPtr and DisposePtr.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kPoolPageSlots = 512;

struct MemPoolPage {
    MemPoolPage* next;  // the older page, or null
    uint32_t count;     // slots in use, from the first
    void* blocks[kPoolPageSlots];
};
static_assert(offsetof(MemPoolPage, count) == 8 && offsetof(MemPoolPage, blocks) == 16);

// A block of `size` bytes recorded in the pool (in its newest page, opening a
// new page when that one is full), or null.
void* NewPoolPtr(uint32_t size, MemPoolPage** pool);
// Frees a block of the pool and forgets it; a page left empty is freed. A
// block the pool does not hold is left alone.
void DisposePoolPtr(void* block, MemPoolPage** pool);
// Frees every block and every page; the head ends null.
void DisposePool(MemPoolPage** pool);
