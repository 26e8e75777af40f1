// IMemoryAllocator: the session's memory service (interface 0xFA500).
//
// All plug-ins allocate through it and share one C heap, so a block may be
// freed by another plug-in than the one that allocated it. Every operation
// tolerates failure: allocations answer null, which callers record as their
// out-of-memory status.
#pragma once

#include <cstddef>
#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IMemoryAllocator : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMEMORYALLOCATOR;

    virtual void* Allocate(std::size_t size) = 0;
    // The second allocator; its blocks are zero-filled.
    virtual void* Allocate2(std::size_t size) = 0;
    // The size asked for when `block` was allocated, or last set in place;
    // clamped to 32 bits; 0 for null.
    virtual int32_t GetSize(void* block) = 0;
    // Changes the block's size without moving it (within the room the heap
    // gave it); false when that is not possible, and the caller then
    // allocates, copies and frees.
    virtual bool SetSizeInPlace(void* block, std::size_t size) = 0;
    // Frees `block`; null is ignored.
    virtual void Free(void* block) = 0;
};

// Test control of the memory service (on the session): a failure switch and
// counters, so the out-of-memory paths of every caller can be exercised.
class IMemoryAllocatorControl : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMEMORYALLOCATORCONTROL;

    // While set, every allocation answers null.
    virtual void SetFailing(bool failing) = 0;
    // The next `count` allocations succeed, then allocations fail; -1 never.
    virtual void FailAfter(int32_t count) = 0;
    virtual int64_t LiveBlocks() const = 0;
    virtual int64_t TotalAllocations() const = 0;
};
