// Handles: relocatable blocks reached through a master pointer.
//
// A MemHandle points to an 8-byte master pointer, at the start of a block of
// its own, that holds the address of the data block. Resizing replaces the
// data block and updates the master pointer, so the handle stays valid; code
// must re-read *handle after any call that may resize it. The owner frees a
// handle with DisposeHandle. The handle calls report out of memory in
// MemErrorWord (-108) besides their null results.
//
// A handle's size is the size last asked for: the master block keeps it
// beside the master pointer, because the memory service reports the heap's
// usable size, which may be larger, and appending after that would leave
// stray bytes inside the data.
#pragma once

#include <cstdint>

using MemHandle = char**;

// A handle of `size` bytes (contents undefined), or null with -108.
MemHandle NewHandle(int32_t size);
// NewHandle, then zero-fills the data block when size > 0.
MemHandle NewHandleClear(int32_t size);
// Frees the data block and the master pointer; null does nothing.
void DisposeHandle(MemHandle handle);
// The handle's size; 0 for a null handle.
int32_t GetHandleSize(MemHandle handle);
// Replaces the data block by a new one of `newSize` bytes holding
// min(old size, new size) bytes of the old contents. On failure the handle
// keeps its block and the error word is -108.
void SetHandleSize(MemHandle handle, int32_t newSize);
// Replaces *handle by a new handle holding a copy of its data; the first
// handle stays the caller's to free. Returns 0 or the error word; -109 for a
// null handle.
int16_t HandToHand(MemHandle* handle);
// Appends `length` bytes to the handle's data. Returns 0, -109 for a null
// handle (error word untouched), or the error word after a failed resize.
// A null source only grows the handle.
int16_t PtrAndHand(const void* source, MemHandle handle, int32_t length);
// Copies `length` bytes between the data blocks of two handles (never past
// the end of either).
void CopyHandleData(MemHandle destination, MemHandle source, int32_t length);
// Copies `length` bytes into the handle's data block (never past its end).
void CopyBytesToHandle(MemHandle destination, const void* source, int32_t length);
