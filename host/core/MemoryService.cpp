// The session's memory service over the process's C heap.
//
// One heap for every plug-in, so blocks may change hands between plug-ins.
// GetSize answers the size asked for (or last set in place), which callers
// take as the length of what they stored; a block can grow in place up to
// what the heap actually gave it. The failure switch lives in a process-wide state so
// that a test can set it on one session interface and see it in every call.
#include <malloc.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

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
    std::unordered_map<void*, std::size_t> sizes;  // what each live block was asked for

    bool Permit() {
        if (failing) return false;
        if (failAfter == 0) return false;
        if (failAfter > 0) --failAfter;
        return true;
    }
};

// glibc raises its mapping threshold to the size of any mapped block freed,
// so once one large block has come and gone the next ones are carved from
// the main heap, which keeps their pages after they are freed: the blocks of
// an index build stayed resident to the end of the job. With the thresholds
// fixed, large blocks get mappings of their own that go back when freed,
// and the heap keeps a few megabytes at its top for the blocks that come
// and go every page.
[[maybe_unused]] const bool kHeapThresholdsFixed =
    mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 4 << 20) == 1;

AllocatorState& State() {
    static AllocatorState state;
    return state;
}

class MemoryAllocator : public CPMUnknown<IMemoryAllocator> {
public:
    using CPMUnknown::CPMUnknown;

    void* Allocate(std::size_t size) override {
        return State().Permit() ? Count(std::malloc(size ? size : 1), size) : nullptr;
    }

    void* Allocate2(std::size_t size) override {
        return State().Permit() ? Count(std::calloc(1, size ? size : 1), size) : nullptr;
    }

    int32_t GetSize(void* block) override {
        if (!block) return 0;
        auto it = State().sizes.find(block);
        // A block the service did not hand out: all the heap knows is its room.
        std::size_t size = it != State().sizes.end() ? it->second : malloc_usable_size(block);
        return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
    }

    bool SetSizeInPlace(void* block, std::size_t size) override {
        if (!block || size > malloc_usable_size(block)) return false;
        State().sizes[block] = size;
        return true;
    }

    void Free(void* block) override {
        if (!block) return;
        if (State().sizes.erase(block)) --State().live;
        std::free(block);
    }

private:
    static void* Count(void* block, std::size_t size) {
        if (block) {
            ++State().live;
            ++State().total;
            // An address freed by a peer with free() may come back: the new size holds.
            State().sizes[block] = size;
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
