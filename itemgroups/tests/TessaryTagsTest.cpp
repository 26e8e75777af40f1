// The placed-group and back-link tags in the frame tag data's store, and
// 'TYsd' script access to that data.
#include <cstring>
#include <ctime>

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IScriptFacade.h"
#include "ItemGroupTestSupport.h"
#include "ITessaryUtils.h"
#include "SessionHelpers.h"
#include "TessaryTags.h"
#include "frametag/FrameTagData.h"
#include "memory/Pointers.h"

using namespace itemgrouptest;

namespace {

constexpr ScriptID kTessarySlug = MakeFourCharCode("TYsd");

class TessaryTags : public ::testing::Test {
protected:
    // Members are constructed in this order and destroyed in reverse, so the host exists before
    // the document and the session interface that depend on it, and outlasts both.
    hosttest::TestHost host_{LinkedTessary()};
    hosttest::DocumentFixture doc_{2};
    InterfacePtr<ITessaryUtils> utils_ = hosttest::Session<ITessaryUtils>();

    // The read's result is dropped; the vector starts empty, so an item without a store is
    // expected to show up as an empty block.
    std::vector<uint8_t> Block(const UIDRef& item) {
        std::vector<uint8_t> block;
        ReadTessaryTagBlock(item, kTessaryItemLevel, &block);
        return block;
    }
    PMString Field1(const UIDRef& item) {
        InterfacePtr<IFrameTagData> data(InstantiateAs<IFrameTagData>(item, IID_ITESSARYFRAMETAGDATA));
        return data ? data->GetField1() : PMString("none", PMString::kNoTranslate);
    }
    // The data travels in a NewPtr block that is not disposed after the write, whereas a block
    // returned by ReadTessaryTagChunk is disposed by the test that asked for it.
    int32_t WriteChunk(const UIDRef& item, uint32_t key, const std::vector<uint8_t>& data) {
        void* block = NewPtr(static_cast<uint32_t>(data.size()));
        std::memcpy(block, data.data(), data.size());
        return WriteTessaryTagChunk(item, kTessaryItemLevel, key, block,
                                    static_cast<int32_t>(data.size()));
    }
};

// Reads four bytes, highest first: 00 00 00 14 gives 20. There is no bounds check, so callers
// assert the block's size beforehand.
uint32_t Big32(const std::vector<uint8_t>& b, std::size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
// The lowest byte comes first here: 04 03 02 01 gives 0x01020304.
uint32_t Little32(const std::vector<uint8_t>& b, std::size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Pins the byte layout. The store has an 8-byte header, and a chunk has a 4-byte length, a 4-byte
// key and its data. With 12 data bytes the block is 8 + 8 + 12 = 28 long, and the first word holds
// 28 - 8 = 20.
TEST_F(TessaryTags, BothTagsAreLittleEndianChunksInsideTheBigEndianStore) {
    ASSERT_TRUE(utils_);
    const UIDRef frame = doc_.Item(0);
    const UIDRef group = doc_.Item(1);
    // Taken before the write as a lower bound for the stored time; an equality check could fail
    // when the clock ticks in between.
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(utils_->SetPlacedGroupTag(frame, UID(0x01020304)), 0);
    std::vector<uint8_t> b = Block(frame);
    ASSERT_EQ(b.size(), 8u + 8u + 12u);
    EXPECT_EQ(Big32(b, 0), 20u);
    EXPECT_EQ(Big32(b, 4), 1u);
    EXPECT_EQ(Big32(b, 8), 12u);
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "ZVQf");
    EXPECT_EQ(Little32(b, 16), 1u);
    EXPECT_GE(Little32(b, 20), static_cast<uint32_t>(before));
    // The UID has four different bytes, so a wrong byte order cannot pass: big-endian storage
    // would put 0x01 here.
    EXPECT_EQ(b[24], 0x04);
    EXPECT_EQ(Little32(b, 24), 0x01020304u);
    EXPECT_EQ(utils_->GetPlacedGroupUID(frame).Get(), 0x01020304u);
    EXPECT_EQ(Field1(frame), PMString("Tessary", PMString::kNoTranslate));

    ASSERT_EQ(utils_->SetGroupBackLink(group, frame), 0);
    b = Block(group);
    // A back link has 24 data bytes: three words (1, the group's UID, the frame's UID) and 12 zero
    // bytes.
    ASSERT_EQ(b.size(), 8u + 8u + 24u);
    EXPECT_EQ(Big32(b, 8), 24u);
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "ZVQh");
    EXPECT_EQ(Little32(b, 16), 1u);
    EXPECT_EQ(Little32(b, 20), group.GetUID().Get());
    EXPECT_EQ(Little32(b, 24), frame.GetUID().Get());
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 28, b.end()), std::vector<uint8_t>(12, 0));
    EXPECT_TRUE(utils_->CheckGroupBackLink(group, frame));
    // Fails because the stored second UID is the frame's; the next check fails because the frame
    // carries only a placed-group chunk.
    EXPECT_FALSE(utils_->CheckGroupBackLink(group, group));
    EXPECT_FALSE(utils_->CheckGroupBackLink(frame, frame));
}

TEST_F(TessaryTags, ChunksOfAnotherLengthReadAsAbsent) {
    const UIDRef frame = doc_.Item(0);
    // Sixteen bytes instead of 12, with 9 at data offset 8, where the UID of a proper tag sits. A
    // getter that ignored the length would return 9 instead of 0.
    ASSERT_EQ(WriteChunk(frame, kTessaryPlacedGroupTag, std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(utils_->GetPlacedGroupUID(frame).Get(), 0u);
    ASSERT_EQ(WriteChunk(frame, kTessaryBackLinkTag, std::vector<uint8_t>(20, 0)), 0);
    EXPECT_FALSE(utils_->CheckGroupBackLink(frame, UIDRef(frame.GetDataBase(), UID())));
    int32_t length = 0;
    // The raw chunk reader does not judge the length, so the 16 bytes still come back, and the
    // write under the other key has not disturbed them.
    void* chunk = ReadTessaryTagChunk(frame, kTessaryItemLevel, kTessaryPlacedGroupTag, &length);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(length, 16);
    DisposePtr(chunk);
}

TEST_F(TessaryTags, WritingTheSameKeyTwiceLeavesOneChunkAtTheEnd) {
    const UIDRef frame = doc_.Item(0);
    ASSERT_EQ(utils_->SetPlacedGroupTag(frame, UID(5)), 0);
    ASSERT_EQ(utils_->SetGroupBackLink(frame, frame), 0);
    ASSERT_EQ(utils_->SetPlacedGroupTag(frame, UID(6)), 0);
    const std::vector<uint8_t> b = Block(frame);
    // Header 8, back link 8 + 24, placed group 8 + 12. The rewritten tag moved behind the back
    // link: its chunk starts at 40 and its key at 44. Replacing it in place would have left "ZVQf"
    // at 12.
    ASSERT_EQ(b.size(), 8u + 32u + 20u);
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "ZVQh");
    EXPECT_EQ(std::string(b.begin() + 44, b.begin() + 48), "ZVQf");
    EXPECT_EQ(utils_->GetPlacedGroupUID(frame).Get(), 6u);
}

TEST_F(TessaryTags, AStoreWhoseSizeIsNotItsTotalPlusEightReadsAsAbsent) {
    const UIDRef frame = doc_.Item(0);
    ASSERT_EQ(utils_->SetPlacedGroupTag(frame, UID(5)), 0);
    ASSERT_EQ(utils_->SetGroupBackLink(frame, frame), 0);
    std::vector<uint8_t> b = Block(frame);
    // The intact store is 60 bytes with a total of 52, so 61 and 59 bytes both break the rule.
    for (int extra : {1, -1}) {
        std::vector<uint8_t> damaged = b;
        if (extra > 0) damaged.push_back(0); else damaged.pop_back();
        ASSERT_EQ(SetTessaryTagBlock(frame, damaged), 0);
        // Dropping the last byte touches only the back link, which was written second, yet the
        // placed group must read as absent too: a size mismatch voids the whole store.
        EXPECT_EQ(utils_->GetPlacedGroupUID(frame).Get(), 0u);
        EXPECT_FALSE(utils_->CheckGroupBackLink(frame, frame));
        int32_t length = 0;
        EXPECT_EQ(ReadTessaryTagChunk(frame, kTessaryItemLevel, kTessaryPlacedGroupTag, &length), nullptr);
    }
    // The next write starts a new store.
    ASSERT_EQ(utils_->SetPlacedGroupTag(frame, UID(8)), 0);
    EXPECT_EQ(utils_->GetPlacedGroupUID(frame).Get(), 8u);
    // 28 bytes is a header and one placed-group chunk, so nothing of the damaged store, its back
    // link included, was carried over.
    EXPECT_EQ(Block(frame).size(), 28u);
}

TEST_F(TessaryTags, TheDocumentLevelStoreLivesInTheDocumentPreferences) {
    const UIDRef doc = doc_.Doc();
    void* data = NewPtr(3);
    std::memcpy(data, "abc", 3);
    // Three bytes, so that padding to a word boundary would show up as a length other than 3.
    ASSERT_EQ(WriteTessaryTagChunk(doc, kTessaryDocumentLevel, MakeFourCharCode("ZVQx"), data, 3), 0);
    int32_t length = 0;
    void* read = ReadTessaryTagChunk(doc, kTessaryDocumentLevel, MakeFourCharCode("ZVQx"), &length);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(std::memcmp(read, "abc", 3), 0);
    DisposePtr(read);
}

TEST_F(TessaryTags, ScriptsReadAndWriteTheBlockAsHexadecimalText) {
    InterfacePtr<IScriptFacade> facade = hosttest::Session<IScriptFacade>();
    ASSERT_TRUE(facade);
    const UIDRef item = doc_.Item(0);
    const ScriptTarget target = ScriptTarget::PageItem(item);
    // Starts non-empty to prove that reading an item without a block succeeds and overwrites the
    // value with an empty string.
    std::string value = "x";
    EXPECT_EQ(facade->GetProperty(target, kTessarySlug, &value), kScriptResultSuccess);
    EXPECT_EQ(value, "");
    // These three bytes are no valid store; the script property passes the block through without
    // parsing its chunks.
    ASSERT_EQ(SetTessaryTagBlock(item, {0x00, 0x01, 0xAB}), 0);
    EXPECT_EQ(facade->GetProperty(target, kTessarySlug, &value), kScriptResultSuccess);
    EXPECT_EQ(value, "0001AB");

    // Emptied first, so that the bytes found after the script write can only come from that write.
    ASSERT_EQ(SetTessaryTagBlock(item, {}), 0);
    EXPECT_EQ(facade->SetProperty(target, kTessarySlug, "00 01 ab"), kScriptResultSuccess);
    EXPECT_EQ(Block(item), (std::vector<uint8_t>{0x00, 0x01, 0xAB}));
    EXPECT_EQ(Field1(item), PMString("Tessary", PMString::kNoTranslate));
}

TEST_F(TessaryTags, AFailedPutLeavesTheTagsAsTheyWere) {
    InterfacePtr<IScriptFacade> facade = hosttest::Session<IScriptFacade>();
    const UIDRef item = doc_.Item(0);
    ASSERT_EQ(utils_->SetPlacedGroupTag(item, UID(5)), 0);
    const std::vector<uint8_t> before = Block(item);
    const ScriptTarget target = ScriptTarget::PageItem(item);
    // One bad digit, an odd number of digits, and a separator other than the space accepted above.
    for (const char* bad : {"0G", "ABC", "00-01"}) {
        EXPECT_NE(facade->SetProperty(target, kTessarySlug, bad), kScriptResultSuccess) << bad;
        EXPECT_EQ(Block(item), before) << bad;
    }
    {
        RefuseTessaryCommands refuse(kTessaryFrameTagSetDataCmdBoss);
        EXPECT_NE(facade->SetProperty(target, kTessarySlug, "0102"), kScriptResultSuccess);
        // A failed command can leave the global error code set. It is cleared so that the next
        // write fails through its own refusal and not through the earlier error.
        ClearGlobalErrorCode();
        EXPECT_NE(utils_->SetPlacedGroupTag(item, UID(9)), 0);
        ClearGlobalErrorCode();
    }
    EXPECT_EQ(Block(item), before);
    EXPECT_EQ(utils_->GetPlacedGroupUID(item).Get(), 5u);
}

}  // namespace
