// The walk services: an item's attached name, the named-object search, a
// new spread, joined name lists and the Sarnet sort spec.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "IDocument.h"
#include "IPageList.h"
#include "ISpread.h"
#include "links/AttachedData.h"
#include "links/tests/DataTagSupport.h"
#include "engine/walk/WalkServices.h"

namespace {

using namespace datatagtest;

class WalkServices : public ::testing::Test {
protected:
    WalkServices() : host_(Options()), doc_(3) { ClearSarnetSortNames(); }
    ~WalkServices() override { ClearSarnetSortNames(); }
    static std::string Text(const PStr255 text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }
    static void Set(PStr255 field, const std::string& text) {
        field[0] = static_cast<unsigned char>(text.size());
        std::memcpy(field + 1, text.data(), text.size());
    }
    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
};

TEST_F(WalkServices, AttachedTextIsStoredVersionedAndRemovedWhenEmpty) {
    const UIDRef item = doc_.Item(1);
    PStr255 text;
    Set(text, "Coupon");
    EXPECT_EQ(SetItemAttachedText(&item, text), 0);
    void* block = nullptr;
    int32_t length = 0;
    ASSERT_EQ(GetItemAttachedData(item, kItemLevel, kAttachedNamedObject, &block, &length, 0), 1);
    const std::vector<uint8_t> bytes = Take(block);
    ASSERT_EQ(length, 260);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5)), (std::vector<uint8_t>{0, 0, 0, 1, 6}));
    PStr255 read;
    EXPECT_EQ(GetItemAttachedText(&item, read), 0);
    EXPECT_EQ(Text(read), "Coupon");

    PStr255 empty{};
    EXPECT_EQ(SetItemAttachedText(&item, empty), 0);
    EXPECT_EQ(GetItemAttachedData(item, kItemLevel, kAttachedNamedObject, nullptr, nullptr, 0), 0);
    Set(read, "stale");
    EXPECT_EQ(GetItemAttachedText(&item, read), 0);
    EXPECT_EQ(read[0], 0);
    EXPECT_EQ(SetItemAttachedText(nullptr, text), 1);
    EXPECT_EQ(GetItemAttachedText(nullptr, read), 1);

    // A block of another version gives no text.
    std::vector<uint8_t> other(260, 0);
    other[3] = 2;
    other[4] = 1;
    other[5] = 'x';
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedNamedObject, Block(other), 260, 0), 1);
    EXPECT_EQ(GetItemAttachedText(&item, read), 0);
    EXPECT_EQ(read[0], 0);
}

TEST_F(WalkServices, FindNamedObjectGivesTheFirstItemWithTheName) {
    PStr255 name;
    Set(name, "Target");
    const UIDRef item = doc_.Item(2);
    ASSERT_EQ(SetItemAttachedText(&item, name), 0);
    const UIDRef document = doc_.Doc();
    UIDRef found = doc_.Item(0);
    EXPECT_EQ(FindNamedObject(&document, name, nullptr, &found), 0);
    EXPECT_EQ(found, item);
    PStr255 missing;
    Set(missing, "Nothing");
    EXPECT_EQ(FindNamedObject(&document, missing, nullptr, &found), 0);
    EXPECT_FALSE(found.GetUID().IsValid());
    EXPECT_EQ(FindNamedObject(nullptr, name, nullptr, &found), 1);
}

TEST_F(WalkServices, AppendSpreadAddsOnePageAfterTheLast) {
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_.Doc()));
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    const int32_t before = pages->GetPageCount();
    UIDRef firstPage, spread;
    EXPECT_EQ(AppendSpread(document, &firstPage, &spread), 0);
    EXPECT_EQ(pages->GetPageCount(), before + 1);
    EXPECT_EQ(firstPage.GetUID(), pages->GetNthPageUID(before));
    InterfacePtr<ISpread> made(InstantiateAs<ISpread>(spread));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetNumPages(), 1);
    EXPECT_EQ(AppendSpread(nullptr, &firstPage, &spread), 1);
}

TEST_F(WalkServices, JoinPStringListSeparatesWithCommas) {
    const std::vector<uint8_t> bytes{1, 'a', 1, 'b', 1, 'c'};
    void* block = Block(bytes);
    PMString text;
    EXPECT_EQ(JoinPStringList(block, text), 0);
    EXPECT_EQ(text.GetUTF8String(), "a, b, c");
    EXPECT_FALSE(text.IsTranslatable());
    DisposePtr(block);
    // A string running past the block's end is left out.
    block = Block({2, 'o', 'k', 9, 'x'});
    PMString cut;
    JoinPStringList(block, cut);
    EXPECT_EQ(cut.GetUTF8String(), "ok");
    DisposePtr(block);
    EXPECT_EQ(JoinPStringList(nullptr, text), -1);
}

TEST_F(WalkServices, SarnetSortSpecGivesKeyAndGroupList) {
    struct Case {
        int row;
        const char* spec;
        const char* key;
        const char* groups;
    } const cases[] = {
        {1, "p g1_2", "", "1,2"},
        {2, "name p g1_2", "name", "1,2"},
        {3, "Key P G01_020_3-9", "Key", "1,20,3"},
        {4, "ab p g7.8", "ab", "7"},
    };
    for (const Case& c : cases) {
        ClearSarnetSortNames();
        PStr255 spec;
        Set(spec, c.spec);
        int16_t result = 0;
        EXPECT_EQ(ParseSarnetSortSpec(spec, 1, &result), 1) << "row " << c.row;
        EXPECT_EQ(Text(SarnetSort().key), c.key) << "row " << c.row;
        EXPECT_EQ(Text(SarnetSort().groups), c.groups) << "row " << c.row;
    }
    // Names already set are kept.
    PStr255 spec;
    Set(spec, "other p g5");
    EXPECT_EQ(ParseSarnetSortSpec(spec, 1, nullptr), 1);
    EXPECT_EQ(Text(SarnetSort().groups), "7");
}

TEST_F(WalkServices, SarnetTagRecordsAreCopiedWhole) {
    std::vector<uint8_t> record(kSarnetTagRecSize);
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i);
    void* copy = nullptr;
    EXPECT_EQ(CloneSarnetTagRec(record.data(), &copy, 0), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, record.data(), record.size()), 0);
    std::vector<uint8_t> target(kSarnetTagRecSize, 0);
    EXPECT_EQ(CopySarnetTagRec(copy, 1, target.data(), 0), 0);  // frees the clone
    EXPECT_EQ(target, record);
    EXPECT_EQ(CloneSarnetTagRec(record.data(), &copy, 4), 4);
}

}  // namespace
