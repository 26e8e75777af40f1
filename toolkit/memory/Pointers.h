// Pointer blocks: non-relocatable memory from the session's memory service.
//
// The owner of a block frees it with DisposePtr (any plug-in may: all share
// one heap). Without a session or memory service allocations answer null,
// sizes 0, and frees do nothing.
#pragma once

#include <cstdint>

// A block of `size` bytes, contents undefined, or null. Clears the error word
// before the call.
void* NewPtr(uint32_t size);
// A zero-filled block of `size` bytes, or null. The error word is unchanged.
void* NewPtrClear(uint32_t size);
// Frees the block; null is ignored. Clears the error word.
void DisposePtr(void* block);
// The block's usable size; 0 for null. Clears the error word.
int32_t GetPtrSize(void* block);
// Changes the block's size without moving it (nothing when that is not
// possible). Clears the error word.
void SetPtrSize(void* block, uint32_t size);
