// MergeCompletionBlock: the 16,104-byte completion notice the merge plug-in
// sends with selector 402 to the driver whose asynchronous request (530 to
// 534, 570, 572) it has finished. Only the head carries anything.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct MergeCompletionBlock {
    int32_t status;             // the request's 16-bit status, sign-extended; 0 success
    int32_t completedSelector;  // the request being completed
    uint8_t stopFlag;           // 1 asks the driver to end its job
    uint8_t zero[16095];
};
#pragma pack(pop)

static_assert(sizeof(MergeCompletionBlock) == 16104);
static_assert(offsetof(MergeCompletionBlock, completedSelector) == 4);
static_assert(offsetof(MergeCompletionBlock, stopFlag) == 8);
