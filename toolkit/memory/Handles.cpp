/*
 * Implements resizable blocks as two allocations, a data block and a small master block that holds
 * its address and requested size. The handle is the address of the master block's first field, so
 * a resize can swap the data block without changing the handle. NewHandle and SetHandleSize do the
 * allocating, and HandToHand and PtrAndHand build on them. Results travel through the shared
 * MemErrorWord, which a later call may overwrite, so read it right after the call it concerns.
 */
#include "memory/Handles.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

#include "memory/MemErrorWord.h"
#include "memory/SessionMemory.h"

namespace {

// The block a MemHandle points to: the master pointer first.
struct MasterBlock {
    char* data;
    int64_t size;
};
// Master() casts a handle straight back to its block, which works only while data is the first
// field.
static_assert(sizeof(char*) == 8 && offsetof(MasterBlock, data) == 0);
static_assert(sizeof(MasterBlock) == 16);

MasterBlock* Master(MemHandle handle) { return reinterpret_cast<MasterBlock*>(handle); }

bool HasData(MemHandle handle) { return handle && *handle; }

}  // namespace

MemHandle NewHandle(int32_t size) {
    // The error is set in advance, so each early return below reports -108; only the successful
    // end clears it.
    MemErrorWord = kMemFullErr;
    auto memory = toolkit::SessionMemory();
    if (!memory || size < 0) return nullptr;
    char* data = static_cast<char*>(memory->Allocate(static_cast<std::size_t>(size)));
    if (!data) return nullptr;
    auto* master = static_cast<MasterBlock*>(memory->Allocate(sizeof(MasterBlock)));
    if (!master) {
        // Without its master block the data block would be unreachable, so it is given back here.
        memory->Free(data);
        return nullptr;
    }
    master->data = data;
    master->size = size;
    MemErrorWord = 0;
    return &master->data;
}

MemHandle NewHandleClear(int32_t size) {
    MemHandle handle = NewHandle(size);
    if (handle && size > 0) std::memset(*handle, 0, static_cast<std::size_t>(size));
    return handle;
}

void DisposeHandle(MemHandle handle) {
    MemErrorWord = 0;
    if (!handle) return;
    auto memory = toolkit::SessionMemory();
    if (!memory) return;
    if (*handle) memory->Free(*handle);
    memory->Free(Master(handle));
}

int32_t GetHandleSize(MemHandle handle) {
    MemErrorWord = 0;
    return HasData(handle) ? static_cast<int32_t>(Master(handle)->size) : 0;
}

void SetHandleSize(MemHandle handle, int32_t newSize) {
    MemErrorWord = 0;
    if (!HasData(handle)) return;
    // As in NewHandle, failure is assumed until the new block is in place. A null or empty handle
    // has already returned with the word at 0.
    MemErrorWord = kMemFullErr;
    auto memory = toolkit::SessionMemory();
    if (!memory || newSize < 0) return;
    // The block is always replaced, also when it shrinks.
    char* data = static_cast<char*>(memory->Allocate(static_cast<std::size_t>(newSize)));
    if (!data) return;
    MasterBlock* master = Master(handle);
    // Going from 10 bytes to 4 keeps 4; going from 4 to 10 copies 4 and leaves the last 6
    // undefined.
    const int64_t keep = master->size < newSize ? master->size : newSize;
    if (keep > 0) std::memcpy(data, master->data, static_cast<std::size_t>(keep));
    // The old block goes only after its bytes are copied. Pointers taken earlier from *handle are
    // stale from here on.
    memory->Free(master->data);
    master->data = data;
    master->size = newSize;
    MemErrorWord = 0;
}

int16_t HandToHand(MemHandle* handle) {
    if (!handle || !HasData(*handle)) return kNilHandleErr;
    const int32_t size = GetHandleSize(*handle);
    MemHandle copy = NewHandle(size);
    if (!copy) return MemErrorWord;
    if (size > 0) std::memcpy(*copy, **handle, static_cast<std::size_t>(size));
    *handle = copy;
    return 0;
}

int16_t PtrAndHand(const void* source, MemHandle handle, int32_t length) {
    if (!HasData(handle)) return kNilHandleErr;
    const int32_t oldSize = GetHandleSize(handle);
    // Subtracting avoids overflow in the test itself: with 2147483600 bytes already held, a length
    // of 47 still fits and 48 is refused.
    if (length < 0 || length > INT32_MAX - oldSize) {
        MemErrorWord = kMemFullErr;
        return MemErrorWord;
    }
    SetHandleSize(handle, oldSize + length);
    if (!source) return 0;
    if (MemErrorWord != 0) return MemErrorWord;
    // *handle is read again because the resize has replaced the block. The source must lie outside
    // this handle's own data, whose old block is already freed.
    if (length > 0) std::memcpy(*handle + oldSize, source, static_cast<std::size_t>(length));
    MemErrorWord = 0;
    return 0;
}

void CopyHandleData(MemHandle destination, MemHandle source, int32_t length) {
    MemErrorWord = 0;
    if (length <= 0 || !HasData(destination) || !HasData(source)) return;
    // The smallest of the three wins: a length of 100 with a 40-byte destination and a 60-byte
    // source copies 40. Neither handle is resized.
    const int64_t count = std::min({int64_t{length}, Master(destination)->size, Master(source)->size});
    if (count > 0) std::memmove(*destination, *source, static_cast<std::size_t>(count));
}

void CopyBytesToHandle(MemHandle destination, const void* source, int32_t length) {
    MemErrorWord = 0;
    if (length <= 0 || !HasData(destination) || !source) return;
    const int64_t count = std::min(int64_t{length}, Master(destination)->size);
    if (count > 0) std::memmove(*destination, source, static_cast<std::size_t>(count));
}
