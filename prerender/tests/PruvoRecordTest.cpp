// The optimizer rectangle record, the 574 query over it, the EPS names and
// the collection of a page's items on the merge layer.
#include <cstdlib>

#include "IItemLockUtils.h"
#include "ILayerList.h"
#include "PruvoTestSupport.h"
#include "bus/wire/OptimizerRectList.h"
#include "items/PruvoPageItems.h"
#include "items/PruvoRectRecord.h"
#include "items/PruvoRunExport.h"
#include "items/PruvoTagStore.h"

using namespace pruvotest;

namespace {

// Copies the bytes instead of casting the pointer, so the offset need not be aligned. The value is
// read in the machine's own byte order, and the caller must keep four bytes within the vector.
int32_t Int32At(const std::vector<uint8_t>& bytes, std::size_t at) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

TEST(PruvoRecord, RectanglesAreSixteenBytesOfFixedPointBehindAPathField) {
    const OptimizerRectList rects = {{10.5, -0.25, 20, 30}, {0, 0, 1, 1}, {-5, -6, 7, 8}};
    const std::vector<uint8_t> record = BuildOptimizerRectRecord("/a/b.eps", rects);
    // 1024 bytes of path field and three rectangles of 16 bytes each make 1072.
    ASSERT_EQ(record.size(), 1072u);
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data()), "/a/b.eps");
    // Values are stored times 65536: 10.5 gives 688128, and the top of -0.25 in the next four
    // bytes gives -16384.
    EXPECT_EQ(Int32At(record, 1024), 688128);
    EXPECT_EQ(Int32At(record, 1028), -16384);
    EXPECT_EQ(Int32At(record, 1032), 20 << 16);
    // The third rectangle starts at 1024 + 32 = 1056, and its bottom lies 12 bytes further on, at
    // 1068.
    EXPECT_EQ(Int32At(record, 1036 + 32), 8 << 16);
    std::string path;
    OptimizerRectList back;
    ParseOptimizerRectRecord(record, &path, &back);
    EXPECT_EQ(path, "/a/b.eps");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_DOUBLE_EQ(back[0].left, 10.5);
    EXPECT_DOUBLE_EQ(back[0].top, -0.25);
    // A path that fills the field keeps its terminator.
    EXPECT_EQ(BuildOptimizerRectRecord(std::string(2000, 'x'), {})[1023], 0);
}

TEST(PruvoRecord, RecordsFromDocumentsAreReadOnlyAsFarAsTheyGo) {
    // A rectangle counts once all its 16 bytes are there: 1039 bytes hold 15 after the path field
    // and give none, 1040 give one, and 1055 still give one. Rows 5 and 6 end inside the path
    // field or before it.
    struct Case {
        int row;
        std::size_t size;
        std::size_t rects;
    } cases[] = {{1, 1024, 0}, {2, 1039, 0}, {3, 1040, 1}, {4, 1055, 1}, {5, 10, 0}, {6, 0, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> record(c.size, 0);
        const char text[] = "/p.eps";
        // Copied without its terminator and cut to the record's size; the zeros behind it end the
        // path where there is room.
        std::memcpy(record.data(), text, std::min(record.size(), sizeof text - 1));
        std::string path;
        OptimizerRectList rects;
        ParseOptimizerRectRecord(record, &path, &rects);
        EXPECT_EQ(rects.size(), c.rects) << "row " << c.row;
        EXPECT_EQ(path, std::string(text).substr(0, c.size)) << "row " << c.row;
    }
}

TEST(PruvoNames, TheStemKeepsLettersAndDigitsOfTheNameBeforeItsLastPoint) {
    struct Case {
        const char* name;
        const char* stem;
    } cases[] = {
        {"Spring Sale 2024.indd", "Spring-Sale-2024"},
        {"abcdefghijklmnopqrstuvwxyzabcd.indd", "abcdefghijklmnopqr"},
        {"NoPoint", "NoPoint"},
        {"a.b.c", "a-b"},
        {"\xC3\x9Cn\xC3\xAF" "code.indd", "-n-code"},
        {"", ""},
    };
    // The cut at the last point comes first, so "a.b.c" becomes "a.b" and the point left over
    // turns into a hyphen. Long names stop after 18 characters, and a two-byte UTF-8 letter leaves
    // one hyphen, not two.
    for (const Case& c : cases) EXPECT_EQ(MakeDocumentStem(c.name), c.stem) << c.name;
}

// These tests need documents and the bus and so run inside a host, unlike the record and name
// tests above, which work on plain values.
class PruvoItems : public ::testing::Test {
protected:
    hosttest::TestHost host_{LinkedPruvoAndMerge()};
};

TEST_F(PruvoItems, TheItemQueryAnswersOneAndTouchesNothingForAnItemWithoutARecord) {
    hosttest::DocumentFixture doc(2);
    // A record stored on the second item.
    UIDList run(doc.DB());
    run.Append(doc.Item(0).GetUID());
    // The store call reports success as 1, whereas the query below answers 0 for an item with a
    // record and 1 for one without.
    ASSERT_EQ(StorePageItemRectList(doc.Item(1), "/x/vdp_a_0001.eps", run), 1);
    struct Case {
        int item;
        int32_t status;
        // The caller's list starts with one rectangle. A record's rectangles are added behind it,
        // so the second item gives 2 and the first leaves it at 1.
        std::size_t rects;
    } cases[] = {{0, 1, 1}, {1, 0, 2}};
    for (const Case& c : cases) {
        UIDRef item = doc.Item(c.item);
        char sentinel[] = "untouched";
        // The path starts out pointing at this array, so comparing pointers shows whether the
        // query replaced it. Freeing it is right just for the case that did.
        char* path = sentinel;
        OptimizerRectList rects = {{1, 2, 3, 4}};
        ModuleArgsRecord args{};
        args.param[0] = &item;
        args.param[1] = &path;
        args.param[2] = &rects;
        ModuleReplyRecord reply{};
        // A starting value that is neither 0 nor 1 shows that the query really wrote its status.
        reply.status = 77;
        ModuleCallBlock block{-1, 574, &reply, &args};
        ASSERT_EQ(CallModule(kCodePruvo, 0, &block), 0);
        EXPECT_EQ(block.result, 0);
        int32_t status = 0;
        std::memcpy(&status, &reply, 4);
        EXPECT_EQ(status, c.status) << c.item;
        EXPECT_EQ(rects.size(), c.rects) << c.item;
        if (c.status == 1) {
            EXPECT_EQ(path, sentinel);
        } else {
            EXPECT_STREQ(path, "/x/vdp_a_0001.eps");
            std::free(path);
        }
    }
    // Without the item nothing is written.
    ModuleArgsRecord empty{};
    ModuleReplyRecord reply{};
    reply.status = 77;
    ModuleCallBlock block{-1, 574, &reply, &empty};
    ASSERT_EQ(CallModule(kCodePruvo, 0, &block), 0);
    EXPECT_EQ(reply.status, 77);
}

TEST_F(PruvoItems, CollectingAPageUnlocksItsItemsOnTheLayerAndLeavesOtherLayersOut) {
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{PagesJson(
        {Box(10, 10, 50, 50, R"("layer": "_Corvane_", "locked": true)") + "," +
         Box(60, 60, 90, 90, R"("layer": "Layer 1")") + "," + Box(100, 100, 150, 150, R"("layer": "_Corvane_")")},
        "", R"([{"name": "Layer 1"}, {"name": "_Corvane_"}])")}};
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(doc.Doc()));
    const UID merge = layers->FindByName(PMString("_Corvane_", PMString::kNoTranslate));
    InterfacePtr<IItemLockUtils> locks = hosttest::Session<IItemLockUtils>();
    UIDRef locked;
    // The locked item is found by asking each one, so the test does not depend on the order in
    // which the fixture numbers its items.
    for (int i = 0; i < doc.ItemCount(); ++i)
        if (locks->IsLocked(doc.Item(i))) locked = doc.Item(i);
    ASSERT_TRUE(locked.GetDataBase());
    UIDList list(doc.DB());
    list.Append(doc.Item(0).GetUID());  // emptied first
    // Neither this count nor the filled list is a valid starting point, so the results below must
    // come from the call. Two of the three items lie on the merge layer.
    int32_t count = -1;
    ASSERT_TRUE(CollectPageItems(doc.Doc(), 0, &list, &count, kPruvoDocumentPages, 0, merge));
    EXPECT_EQ(count, 2);
    ASSERT_EQ(list.Length(), 2);
    EXPECT_TRUE(list.Contains(locked.GetUID()));
    EXPECT_FALSE(locks->IsLocked(locked));
    // A page that does not exist.
    EXPECT_FALSE(CollectPageItems(doc.Doc(), 5, &list, &count, kPruvoDocumentPages, 0, merge));
    // The failed call also resets the count, which still held 2 from the page before.
    EXPECT_EQ(count, 0);
}

}  // namespace
