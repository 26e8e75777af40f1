// The session's memory service and its failure switch.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>

#include "IMemoryAllocator.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;

namespace {

class MemoryService : public ::testing::Test {
protected:
    TestHost host{Only(TestPlugInFolder("core"), {})};
    InterfacePtr<IMemoryAllocator> memory{GetExecutionContextSession(), IID_IMEMORYALLOCATOR};
    InterfacePtr<IMemoryAllocatorControl> control{GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL};
    void TearDown() override {
        control->SetFailing(false);
        control->FailAfter(-1);
    }
};

TEST_F(MemoryService, AllocatesReportsSizesResizesInPlaceAndFrees) {
    ASSERT_TRUE(memory);
    ASSERT_TRUE(control);
    const int64_t live = control->LiveBlocks();
    void* block = memory->Allocate(100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(memory->GetSize(block), 100);  // what was asked for, not the heap's room
    std::memset(block, 0xAB, 100);
    // Within what the heap gave the block it changes size without moving.
    EXPECT_TRUE(memory->SetSizeInPlace(block, 10));
    EXPECT_EQ(memory->GetSize(block), 10);
    EXPECT_TRUE(memory->SetSizeInPlace(block, 100));
    EXPECT_EQ(memory->GetSize(block), 100);
    EXPECT_FALSE(memory->SetSizeInPlace(block, 1 << 20));
    EXPECT_EQ(memory->GetSize(block), 100);
    EXPECT_EQ(control->LiveBlocks(), live + 1);
    memory->Free(block);
    EXPECT_EQ(control->LiveBlocks(), live);
    memory->Free(nullptr);
    EXPECT_EQ(memory->GetSize(nullptr), 0);
    EXPECT_FALSE(memory->SetSizeInPlace(nullptr, 1));
}

TEST_F(MemoryService, SecondAllocatorZeroFills) {
    auto* bytes = static_cast<unsigned char*>(memory->Allocate2(4096));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(bytes[i], 0) << i;
    memory->Free(bytes);
}

TEST_F(MemoryService, FailureSwitchMakesAllocationsAnswerNull) {
    control->SetFailing(true);
    EXPECT_EQ(memory->Allocate(16), nullptr);
    EXPECT_EQ(memory->Allocate2(16), nullptr);
    control->SetFailing(false);
    void* ok = memory->Allocate(16);
    EXPECT_NE(ok, nullptr);
    memory->Free(ok);

    control->FailAfter(2);
    void* first = memory->Allocate(8);
    void* second = memory->Allocate2(8);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(memory->Allocate(8), nullptr);
    memory->Free(first);
    memory->Free(second);
}

TEST_F(MemoryService, BlocksChangeHandsThroughTheCHeap) {
    // A block from the service may be released with free() by a peer.
    void* block = memory->Allocate(32);
    ASSERT_NE(block, nullptr);
    std::free(block);
}

// A large block goes back to the system when it is freed, also after a
// larger one came and went (by the C library's default that moves the next
// large blocks into the main heap, whose pages stay after they are freed).
TEST_F(MemoryService, LargeBlocksGoBackToTheSystemWhenFreed) {
    constexpr std::size_t kLarger = 16 << 20, kLarge = 4 << 20;
    void* larger = memory->Allocate(kLarger);
    ASSERT_NE(larger, nullptr);
    memory->Free(larger);
    const std::size_t mapped = mallinfo2().hblkhd;
    void* block = memory->Allocate(kLarge);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(mallinfo2().hblkhd, mapped + kLarge);  // a mapping of its own
    memory->Free(block);
    EXPECT_EQ(mallinfo2().hblkhd, mapped);
}

}  // namespace
