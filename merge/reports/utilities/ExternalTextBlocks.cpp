/*
 * Joins the three blocks that the outside module answers with into one pointer block owned by the
 * caller. The caller's old buffer is touched only after the module has reported status 0.
 */
#include "reports/utilities/ExternalTextBlocks.h"

#include <cstring>

#include "engine/bus/out/OutsideModuleCalls.h"
#include "memory/Pointers.h"

namespace {
constexpr int16_t kFetchOutOfMemory = -108;
}

int16_t FetchExternalTextBlocks(const UIDRef& item, void* value, uint8_t** data, int32_t* length) {
    if (!data) return -1;
    UIDRef frame = item;
    const uint8_t* blocks[3] = {nullptr, nullptr, nullptr};
    int32_t sizes[3] = {0, 0, 0};
    const int16_t status = FetchAssetTextBlocks(&frame, nullptr, value, &blocks[0], &sizes[0], &blocks[1], &sizes[1],
                                        &blocks[2], &sizes[2]);
    if (status) return status;
    // From here the old data is gone: if memory runs out below, the caller is left with a null
    // buffer and length 0.
    if (*data) DisposePtr(*data);
    *data = nullptr;
    if (length) *length = 0;
    // The module's lengths are checked before they size anything.
    int64_t total = 0;
    for (int i = 0; i < 3; ++i) {
        // A null block or a negative size counts as empty: sizes 5, -1 and 7 give a total of 12.
        if (!blocks[i] || sizes[i] < 0) sizes[i] = 0;
        total += sizes[i];
    }
    // The sum is kept in 64 bits because three 32-bit sizes can exceed the range of `length`. One
    // byte is reserved for the closing zero, which the length does not count.
    if (total > INT32_MAX - 1) return kFetchOutOfMemory;
    auto* joined = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(total + 1)));
    if (!joined) return kFetchOutOfMemory;
    int64_t at = 0;
    for (int i = 0; i < 3; ++i) {
        if (sizes[i]) std::memcpy(joined + at, blocks[i], static_cast<size_t>(sizes[i]));
        at += sizes[i];
    }
    joined[total] = 0;
    *data = joined;
    if (length) *length = static_cast<int32_t>(total);
    return 0;
}
