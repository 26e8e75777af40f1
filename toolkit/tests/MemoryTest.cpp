// Pointers, handles, pools and byte helpers over the session's memory service.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ToolkitTestSupport.h"
#include "memory/Bytes.h"
#include "memory/Handles.h"
#include "memory/MemErrorWord.h"
#include "memory/PhysicalMemory.h"
#include "memory/Pointers.h"
#include "memory/Pools.h"

namespace {

using Memory = toolkittest::WithSession;

// The error codes are negative 16-bit numbers, while MemError() is compared in unsigned form. A
// code of -1 would read as 65535, and without this cast both sides would be widened to int and
// differ.
constexpr uint16_t Word(int16_t code) { return static_cast<uint16_t>(code); }

TEST_F(Memory, PointersComeFromTheSessionAndClearBlocksAreZero) {
    // The session may hold blocks of its own, so the tests compare with a count taken first
    // instead of with 0.
    const int64_t live = LiveBlocks();
    // An old error is planted so that the 0 after NewPtr proves that the call itself reset the
    // word.
    MemErrorWord = kMemFullErr;
    void* block = NewPtr(100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(MemError(), 0) << "NewPtr clears the error word";
    EXPECT_GE(GetPtrSize(block), 100);
    EXPECT_EQ(LiveBlocks(), live + 1);
    DisposePtr(block);
    // Freeing null changes nothing: the count goes up by one for the block and back down by one.
    DisposePtr(nullptr);
    EXPECT_EQ(LiveBlocks(), live);

    auto* clear = static_cast<unsigned char*>(NewPtrClear(4000));
    ASSERT_NE(clear, nullptr);
    // ASSERT stops at the first byte that isn't zero instead of reporting thousands of failures.
    for (int i = 0; i < 4000; ++i) ASSERT_EQ(clear[i], 0);
    DisposePtr(clear);
    EXPECT_EQ(GetPtrSize(nullptr), 0);
}

// A plain TEST without the session fixture, so there is no memory service to ask. The failure
// shows as null results and an out-of-memory word, which stays until it is reset.
TEST(MemoryWithoutSession, AllocationsAnswerNullAndFreesDoNothing) {
    EXPECT_EQ(NewPtr(10), nullptr);
    EXPECT_EQ(NewPtrClear(10), nullptr);
    EXPECT_EQ(NewHandle(10), nullptr);
    EXPECT_EQ(MemError(), Word(kMemFullErr));
    // Address 16 is no real block, so the size 0 has to be answered without reading there.
    EXPECT_EQ(GetPtrSize(reinterpret_cast<void*>(16)), 0);
    ResetMemError();
    EXPECT_EQ(MemError(), 0);
}

TEST_F(Memory, AllocationFailureSetsOutOfMemory) {
    memoryControl->SetFailing(true);
    MemErrorWord = 0;
    EXPECT_EQ(NewHandle(16), nullptr);
    EXPECT_EQ(MemError(), Word(kMemFullErr));
    EXPECT_EQ(NewHandleClear(16), nullptr);
    EXPECT_EQ(MemError(), Word(kMemFullErr));
    EXPECT_EQ(NewPtr(16), nullptr);
    memoryControl->SetFailing(false);

    // The data block succeeds, the master pointer fails: nothing leaks.
    const int64_t live = LiveBlocks();
    // A handle takes two allocations, the data block and then the master pointer. FailAfter(1)
    // lets the first pass and fails the second, so an unchanged block count means the data block
    // was given back. FailAfter(-1) ends the failures.
    memoryControl->FailAfter(1);
    EXPECT_EQ(NewHandle(16), nullptr);
    EXPECT_EQ(MemError(), Word(kMemFullErr));
    EXPECT_EQ(LiveBlocks(), live);
    memoryControl->FailAfter(-1);

    MemHandle h = NewHandle(8);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MemError(), 0);
    std::memcpy(*h, "12345678", 8);
    // Kept to show that the failed resize leaves the master pointer as it was. Size and bytes are
    // checked as well, so the handle stays fully usable after the error.
    char* before = *h;
    memoryControl->SetFailing(true);
    SetHandleSize(h, 100);
    EXPECT_EQ(MemError(), Word(kMemFullErr));
    EXPECT_EQ(*h, before) << "a failed resize keeps the old block";
    EXPECT_EQ(GetHandleSize(h), 8);
    // PtrAndHand hands the error back as its signed result, so this comparison needs no Word().
    EXPECT_EQ(PtrAndHand("x", h, 1), kMemFullErr);
    memoryControl->SetFailing(false);
    EXPECT_EQ(std::memcmp(*h, "12345678", 8), 0);
    DisposeHandle(h);
}

TEST_F(Memory, SetHandleSizeReplacesTheBlockAndKeepsTheSmallerSize) {
    MemHandle h = NewHandle(100);
    ASSERT_NE(h, nullptr);
    for (int i = 0; i < 100; ++i) (*h)[i] = static_cast<char>(i);
    // Counted while the handle already exists. If the number is the same after two resizes, both
    // replaced blocks were freed.
    const int64_t live = LiveBlocks();

    char* old = *h;
    SetHandleSize(h, 40);
    // The new block is taken while the old one still exists, so the address differs even when
    // shrinking. A pointer read from *h before a resize must not be used after it.
    EXPECT_NE(*h, old) << "the block is replaced also when it shrinks";
    EXPECT_EQ(GetHandleSize(h), 40);
    for (int i = 0; i < 40; ++i) ASSERT_EQ((*h)[i], static_cast<char>(i));

    // Growing back to 100 can't restore what the shrink cut off, so just the first 40 bytes are
    // compared.
    SetHandleSize(h, 100);
    EXPECT_EQ(GetHandleSize(h), 100);
    for (int i = 0; i < 40; ++i) ASSERT_EQ((*h)[i], static_cast<char>(i));
    EXPECT_EQ(LiveBlocks(), live) << "the old blocks are freed";
    EXPECT_EQ(MemError(), 0);
    DisposeHandle(h);

    // A null handle has nothing to resize, yet the call still clears the planted error.
    MemErrorWord = kMemFullErr;
    SetHandleSize(nullptr, 10);
    EXPECT_EQ(MemError(), 0);
}

TEST_F(Memory, HandlesOfSizeZeroGrowByAppending) {
    MemHandle h = NewHandle(0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(MemError(), 0);
    EXPECT_EQ(GetHandleSize(h), 0);
    // The handle grows by the appended length: 0 + 3 + 4 gives 7, and the null source below adds 3
    // more for 10. The bytes from that last step are not compared.
    EXPECT_EQ(PtrAndHand("abc", h, 3), 0);
    EXPECT_EQ(PtrAndHand("defg", h, 4), 0);
    ASSERT_EQ(GetHandleSize(h), 7);
    EXPECT_EQ(std::string(*h, 7), "abcdefg") << "appends follow the data, with nothing in between";
    EXPECT_EQ(PtrAndHand(nullptr, h, 3), 0);
    EXPECT_EQ(GetHandleSize(h), 10) << "a null source only grows the handle";

    MemHandle copy = h;
    // HandToHand works on the variable whose address it gets. copy goes in equal to h and comes
    // out as a new handle, so both need their own DisposeHandle.
    EXPECT_EQ(HandToHand(&copy), 0);
    ASSERT_NE(copy, h);
    EXPECT_EQ(GetHandleSize(copy), 10);
    EXPECT_EQ(std::string(*copy, 7), "abcdefg");
    DisposeHandle(copy);
    DisposeHandle(h);
    DisposeHandle(nullptr);

    MemHandle clear = NewHandleClear(64);
    ASSERT_NE(clear, nullptr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ((*clear)[i], 0);
    CopyBytesToHandle(clear, "xyz", 3);
    EXPECT_EQ(std::string(*clear, 3), "xyz");
    MemHandle other = NewHandleClear(2);
    // Three bytes are asked for, but other holds two, so the copy stops at 2.
    CopyHandleData(other, clear, 3);
    EXPECT_EQ(std::string(*other, 2), "xy") << "never past the destination";
    DisposeHandle(other);
    DisposeHandle(clear);
}

TEST_F(Memory, PtrAndHandOnANullHandleLeavesTheErrorWord) {
    // 17 is a marker: PtrAndHand reports the null handle through its result alone and leaves the
    // word, unlike SetHandleSize, which clears it.
    MemErrorWord = 17;
    EXPECT_EQ(PtrAndHand("abc", nullptr, 3), kNilHandleErr);
    EXPECT_EQ(MemErrorWord, 17);
    MemHandle none = nullptr;
    EXPECT_EQ(HandToHand(&none), kNilHandleErr);
}

// A pool is a chain of pages with the newest in front, and pool points to the front page. A page
// lists up to 512 blocks, and pages and blocks both count as live blocks.
TEST_F(Memory, PoolsOpenAPageEvery512BlocksAndFreeEmptyPages) {
    const int64_t live = LiveBlocks();
    MemPoolPage* pool = nullptr;
    std::vector<void*> blocks;
    for (int i = 0; i < 512; ++i) blocks.push_back(NewPoolPtr(8, &pool));
    ASSERT_NE(pool, nullptr);
    MemPoolPage* first = pool;
    EXPECT_EQ(first->count, 512u);
    EXPECT_EQ(first->next, nullptr);

    void* extra = NewPoolPtr(8, &pool);
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(pool, first) << "the 513th block opens a second page";
    EXPECT_EQ(pool->next, first);
    EXPECT_EQ(pool->count, 1u);
    // Two pages and 513 blocks.
    EXPECT_EQ(LiveBlocks(), live + 2 + 513);

    // The only block of the front page goes, so its page goes too and the head moves back to
    // first: 1 page and 512 blocks stay.
    DisposePoolPtr(extra, &pool);
    EXPECT_EQ(pool, first) << "freeing the only block of the page frees the page";
    EXPECT_EQ(LiveBlocks(), live + 1 + 512);

    // The last used slot moves into the freed one.
    DisposePoolPtr(blocks[10], &pool);
    EXPECT_EQ(first->count, 511u);
    // The used slots stay 0 to 510 without a gap, so the order of blocks in a page is not the
    // order in which they were allocated.
    EXPECT_EQ(first->blocks[10], blocks[511]);

    // A block of another pool changes nothing.
    MemPoolPage* otherPool = nullptr;
    void* foreign = NewPoolPtr(8, &otherPool);
    // The block isn't found in this pool and stays counted in its own, where DisposePool has to
    // free it.
    DisposePoolPtr(foreign, &pool);
    EXPECT_EQ(first->count, 511u);
    EXPECT_EQ(otherPool->count, 1u);
    DisposePool(&otherPool);
    EXPECT_EQ(otherPool, nullptr);

    // Frees the 511 blocks still listed as well as the page, which brings the count back to the
    // start.
    DisposePool(&pool);
    EXPECT_EQ(pool, nullptr);
    EXPECT_EQ(LiveBlocks(), live);
}

TEST_F(Memory, APoolPageOpenedForAFailedBlockStaysAndIsFreedWithThePool) {
    const int64_t live = LiveBlocks();
    MemPoolPage* pool = nullptr;
    // The page is the first allocation and passes; the block is the second and fails. The empty
    // page stays in the chain, and the next request fills its slot 0.
    memoryControl->FailAfter(1);
    EXPECT_EQ(NewPoolPtr(8, &pool), nullptr);
    memoryControl->FailAfter(-1);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->count, 0u);
    void* block = NewPoolPtr(8, &pool);
    EXPECT_EQ(pool->blocks[0], block);
    DisposePool(&pool);
    EXPECT_EQ(LiveBlocks(), live);
}

TEST(Bytes, CopiesFillsAndSwaps) {
    char text[] = "abcdef";
    // Source and target overlap. "cdef" moves onto the first four places and the old "ef" stays
    // behind it, giving "cdefef".
    BlockMove(text + 2, text, 4);  // shifting left within one buffer
    EXPECT_STREQ(text, "cdefef");
    char dst[4] = "xyz";
    // A count of zero or less copies nothing.
    BlockMove("q", dst, 0);
    BlockMove("q", dst, -5);
    EXPECT_STREQ(dst, "xyz");
    // No terminator is written, so the z in the third place survives.
    CopyBytes(dst, "ab", 2);
    EXPECT_STREQ(dst, "abz");
    FillBytes(dst, '*', 2);
    EXPECT_STREQ(dst, "**z");
    ClearBytes(dst, 1);
    EXPECT_EQ(dst[0], 0);

    const unsigned char bytes[4] = {0x11, 0x22, 0x33, 0x44};
    uint32_t value;
    // Going through memcpy makes the check independent of the machine's byte order: the four bytes
    // must come out reversed in memory either way.
    std::memcpy(&value, bytes, 4);
    const uint32_t swapped = SwapLong(value);
    unsigned char out[4];
    std::memcpy(out, &swapped, 4);
    EXPECT_EQ(out[0], 0x44);
    EXPECT_EQ(out[3], 0x11);
    EXPECT_EQ(SwapShort(0x1122), 0x2211);
    EXPECT_EQ(PassThroughLong(-5), -5);
}

TEST(PhysicalMemory, ClampsAt2GiB) {
    toolkittest::FakeHostServices host;
    // 3 << 30 is 3221225472, past the largest signed 32-bit value, so the answer is capped at
    // 2147483647. The shift itself needs the 64-bit type.
    host.freeMemory = uint64_t{3} << 30;
    EXPECT_EQ(GetFreePhysicalMemory(), 2147483647);
    host.freeMemory = 1000;
    EXPECT_EQ(GetFreePhysicalMemory(), 1000);
}

}  // namespace
