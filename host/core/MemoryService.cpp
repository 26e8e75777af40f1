// The session's memory service over the process's C heap.
//
// One heap for every plug-in, so blocks may change hands between plug-ins.
// Sizes are the heap's usable sizes: a block can grow in place up to what the
// heap actually gave it. The failure switch lives in a process-wide state so
// that a test can set it on one session interface and see it in every call.
#include <malloc.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "CPMUnknown.h"
#include "IMemoryAllocator.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

struct AllocatorState {
    bool failing = false;
    int32_t failAfter = -1;
    int64_t live = 0;
    int64_t total = 0;

    bool Permit() {
        if (failing) return false;
        if (failAfter == 0) return false;
        if (failAfter > 0) --failAfter;
        return true;
    }
};

AllocatorState& State() {
    static AllocatorState state;
    return state;
}

class MemoryAllocator : public CPMUnknown<IMemoryAllocator> {
public:
    using CPMUnknown::CPMUnknown;

    void* Allocate(std::size_t size) override {
        return State().Permit() ? Count(std::malloc(size ? size : 1)) : nullptr;
    }

    void* Allocate2(std::size_t size) override {
        return State().Permit() ? Count(std::calloc(1, size ? size : 1)) : nullptr;
    }

    int32_t GetSize(void* block) override {
        if (!block) return 0;
        std::size_t usable = malloc_usable_size(block);
        return usable > INT32_MAX ? INT32_MAX : static_cast<int32_t>(usable);
    }

    bool SetSizeInPlace(void* block, std::size_t size) override {
        return block && size <= malloc_usable_size(block);
    }

    void Free(void* block) override {
        if (!block) return;
        --State().live;
        std::free(block);
    }

private:
    static void* Count(void* block) {
        if (block) {
            ++State().live;
            ++State().total;
        }
        return block;
    }
};

class MemoryAllocatorControl : public CPMUnknown<IMemoryAllocatorControl> {
public:
    using CPMUnknown::CPMUnknown;
    void SetFailing(bool failing) override { State().failing = failing; }
    void FailAfter(int32_t count) override { State().failAfter = count; }
    int64_t LiveBlocks() const override { return State().live; }
    int64_t TotalAllocations() const override { return State().total; }
};

REGISTER_IMPLEMENTATION(MemoryAllocator, kMemoryAllocatorImpl.Get());
REGISTER_IMPLEMENTATION(MemoryAllocatorControl, kMemoryAllocatorControlImpl.Get());

}  // namespace
}  // namespace host
