// The walk services: an item's attached name, the named-object search, a
// new spread, joined name lists and the Sarnet sort text.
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
    // The sort names outlive a test, and the parser keeps names that are already set, so leftovers
    // would decide the next result. They are cleared on both sides of each test.
    WalkServices() : host_(Options()), doc_(3) { ClearSarnetSortNames(); }
    ~WalkServices() override { ClearSarnetSortNames(); }
    // Byte 0 holds the length and the text starts at byte 1 with no terminator, so the length has
    // to be passed to the string.
    static std::string Text(const PStr255 text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }
    // The text must be at most 255 bytes, since its size goes into one byte. Bytes behind the text
    // are left as they were.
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
    // The block is a four-byte version, high byte first, followed by the 256-byte string field: 4
    // + 256 = 260. The bytes 0, 0, 0, 1 are version 1, and 6 is the length of "Coupon".
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5)), (std::vector<uint8_t>{0, 0, 0, 1, 6}));
    PStr255 read;
    EXPECT_EQ(GetItemAttachedText(&item, read), 0);
    EXPECT_EQ(Text(read), "Coupon");

    PStr255 empty{};
    EXPECT_EQ(SetItemAttachedText(&item, empty), 0);
    // Null outputs ask only whether the block exists. The 0 shows that storing an empty text
    // removed it instead of storing an empty block.
    EXPECT_EQ(GetItemAttachedData(item, kItemLevel, kAttachedNamedObject, nullptr, nullptr, 0), 0);
    // Filled beforehand so that the check sees the reader clear the field; a missing text is an
    // empty result, not an error.
    Set(read, "stale");
    EXPECT_EQ(GetItemAttachedText(&item, read), 0);
    EXPECT_EQ(read[0], 0);
    EXPECT_EQ(SetItemAttachedText(nullptr, text), 1);
    EXPECT_EQ(GetItemAttachedText(nullptr, read), 1);

    // A block of another version gives no text.
    std::vector<uint8_t> other(260, 0);
    // Only the version differs: 2 instead of 1. Length and text are well formed, so an empty
    // result can come only from the version check.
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
    // Starts on a different item, so the comparison below holds only if the search really wrote
    // its result.
    UIDRef found = doc_.Item(0);
    EXPECT_EQ(FindNamedObject(&document, name, nullptr, &found), 0);
    EXPECT_EQ(found, item);
    PStr255 missing;
    Set(missing, "Nothing");
    // Not finding a name also returns 0. A caller has to look at the UID to tell the two cases
    // apart, and the earlier find must not remain in it.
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
    // Page indexes start at 0, so the old page count is the index of the page just added.
    EXPECT_EQ(firstPage.GetUID(), pages->GetNthPageUID(before));
    InterfacePtr<ISpread> made(InstantiateAs<ISpread>(spread));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetNumPages(), 1);
    EXPECT_EQ(AppendSpread(nullptr, &firstPage, &spread), 1);
}

TEST_F(WalkServices, JoinPStringListSeparatesWithCommas) {
    // Counted strings packed one after the other, each a length byte and its characters, with no
    // end mark; the list ends where the block ends.
    const std::vector<uint8_t> bytes{1, 'a', 1, 'b', 1, 'c'};
    void* block = Block(bytes);
    PMString text;
    EXPECT_EQ(JoinPStringList(block, text), 0);
    EXPECT_EQ(text.GetUTF8String(), "a, b, c");
    EXPECT_FALSE(text.IsTranslatable());
    // Joining leaves the block with the caller, which has to free it.
    DisposePtr(block);
    // A string running past the block's end is left out.
    block = Block({2, 'o', 'k', 9, 'x'});
    // The 9 promises nine characters but only one byte is left, so that entry is dropped together
    // with its separator, and "ok" stays.
    PMString cut;
    JoinPStringList(block, cut);
    EXPECT_EQ(cut.GetUTF8String(), "ok");
    DisposePtr(block);
    EXPECT_EQ(JoinPStringList(nullptr, text), -1);
}

TEST_F(WalkServices, SarnetSortTextGivesKeyAndGroupList) {
    // Row 1 has no key before the "p". In row 3 the capital G is accepted, leading zeros go, so 01
    // and 020 become 1 and 20, and the "-" ends the list before the 9. In row 4 the "." does the
    // same.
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
        // Needed for each row, because a parse doesn't replace names that are already set.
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
    // The 7 is left from the last row of the table. The call still answers 1, and the result
    // pointer may be null.
    EXPECT_EQ(Text(SarnetSort().groups), "7");
}

TEST_F(WalkServices, SarnetTagRecordsAreCopiedWhole) {
    std::vector<uint8_t> record(kSarnetTagRecSize);
    // A different value in neighbouring bytes makes a shifted or partial copy show up in the
    // comparison.
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i);
    void* copy = nullptr;
    EXPECT_EQ(CloneSarnetTagRec(record.data(), &copy, 0), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, record.data(), record.size()), 0);
    std::vector<uint8_t> target(kSarnetTagRecSize, 0);
    EXPECT_EQ(CopySarnetTagRec(copy, 1, target.data(), 0), 0);  // frees the clone
    EXPECT_EQ(target, record);
    // A status other than 0 passed in comes back as the result.
    EXPECT_EQ(CloneSarnetTagRec(record.data(), &copy, 4), 4);
}

}  // namespace

#include <fstream>
#include <iterator>

#include "BusTestSupport.h"
#include "HostConstants.h"
#include "IHierarchy.h"
#include "StandInControl.h"
#include "bus/ModuleCodes.h"
#include "engine/bus/out/RuleInfoBlock.h"

namespace {

std::string OwningFixture() {
    std::ifstream in(std::string(ENGINE_FIXTURE_DIR) + "/owning-items.json");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives the null reference when the parent has no hierarchy interface, so callers check the UID
// before relying on it.
UIDRef ChildOf(const UIDRef& parent, int32_t index) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(parent));
    return node ? UIDRef(parent.GetDataBase(), node->GetChildUID(index)) : UIDRef::gNull;
}

// Tries UIDs upwards from 1 and returns the lowest match, or the null reference if none below
// 10000 fits. Validity is tested first so that GetClass is asked only about UIDs in use.
UIDRef FirstOfClass(IDataBase* db, ClassID cls) {
    for (uint32_t n = 1; n < 10000; ++n)
        if (db->IsValidUID(UID(n)) && db->GetClass(UID(n)) == cls) return UIDRef(db, UID(n));
    return UIDRef::gNull;
}

class OwnersAndRules : public ::testing::Test {
protected:
    // Declared before the document so that it is set up first and torn down last.
    bustest::BusTestHost host_{{"OutsideRules"}};
    hosttest::DocumentFixture doc_{hosttest::DocumentFixture::Description{OwningFixture()}};
};

TEST_F(OwnersAndRules, OwningItemIsThePageItemThatHoldsTheItem) {
    IDataBase* db = doc_.DB();
    const UIDRef frame = doc_.Item(0);
    const UIDRef group = doc_.Item(1);
    const UIDRef textFrame = doc_.Item(2);
    const UIDRef textItem = ChildOf(textFrame, 0);
    ASSERT_EQ(db->GetClass(textItem.GetUID()), kMultiColumnItemBoss);
    const UIDRef anchoredObject = FirstOfClass(db, kInlineBoss);
    ASSERT_TRUE(anchoredObject.GetUID().IsValid());
    const UIDRef anchoredItem = ChildOf(anchoredObject, 0);
    ASSERT_TRUE(anchoredItem.GetUID().IsValid());
    const UIDRef page = FirstOfClass(db, kPageBoss);

    struct Row {
        const char* what;
        UIDRef item;
        UIDRef owner;
    };
    // Most rows give the item itself. The two exceptions go in opposite directions: the text item
    // goes up to its frame, the anchored object down to its child.
    const Row rows[] = {
        {"a page owns itself", page, page},
        {"a frame owns itself", frame, frame},
        {"a group owns itself", group, group},
        {"a group member is a page item of its own", ChildOf(group, 1), ChildOf(group, 1)},
        {"a text item climbs to its frame", textItem, textFrame},
        {"an anchored object stands for the item it anchors", anchoredObject, anchoredItem},
        {"the anchored item owns itself", anchoredItem, anchoredItem},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts with a UID that no row expects, so a call that wrote nothing would fail the row.
        UIDRef owner(db, UID(12345));
        GetOwningItem(&owner, row.item);
        EXPECT_EQ(owner, row.owner);
    }
    UIDRef owner = frame;
    GetOwningItem(&owner, UIDRef::gNull);
    EXPECT_EQ(owner, UIDRef::gNull) << "nothing owns an item that names nothing";
    GetOwningItem(nullptr, frame);  // no out: nothing happens
}

// Scripts one write per byte: the length at the given offset, then the characters behind it. The
// loop runs to size inclusive because of that extra length byte.
void PutText(standin::ScriptedAnswer& answer, uint32_t offset, const std::string& text) {
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const uint8_t byte = i == 0 ? static_cast<uint8_t>(text.size()) : static_cast<uint8_t>(text[i - 1]);
        answer.writes.push_back(standin::Write(standin::Target::kBehindRecord, 128, offset + i, byte));
    }
}

std::string Text(const PStr255 text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

TEST_F(OwnersAndRules, ItemRuleInfoCopiesTheModulesThreeTextsAndNamesTheItemsPage) {
    auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
    ASSERT_TRUE(rules);
    standin::ScriptedAnswer answer;
    answer.result = 0;
    // The offsets give the field sizes: 261 - 5 = 256 bytes for the name, and 326 - 261 = 65 for
    // the value, a length byte and at most 64 characters.
    PutText(answer, 5, "Hide when empty");
    PutText(answer, 261, "4");
    PutText(answer, 326, "By key");
    ASSERT_TRUE(rules->SetAnswer(2001, answer));

    const UIDRef item = doc_.Item(2);  // on the second page
    PStr255 name, value, criteria;
    int32_t spread = 99;
    int32_t unit = 99;
    EXPECT_EQ(GetItemRuleInfo(&item, name, value, criteria, &spread, &unit), 0);
    EXPECT_EQ(Text(name), "Hide when empty");
    EXPECT_EQ(Text(value), "4");
    EXPECT_EQ(Text(criteria), "By key");
    // The unit counts from 1 and the spread from 0: the second page gives 2 and 1 here, the first
    // page gives 1 and 0 further down.
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(spread, 1);
    const auto calls = rules->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 2001);
    // The call goes out with -1018 already in place as its status, the same value callers get when
    // the module isn't there to replace it.
    EXPECT_EQ(calls[0].preset, -1018);
    ASSERT_GE(calls[0].record.size(), 96 + sizeof item);
    // The item reference itself lies in the record at offset 96; the texts travel in a separate
    // block of 588 bytes, found under 128.
    EXPECT_EQ(std::memcmp(calls[0].record.data() + 96, &item, sizeof item), 0);
    ASSERT_EQ(calls[0].behindRecord.at(128).size(), 588u);
    EXPECT_EQ(std::vector<uint8_t>(calls[0].behindRecord.at(128).size(), 0), calls[0].behindRecord.at(128))
        << "the block goes out cleared";

    // A value text longer than its field is cut at the field's end.
    standin::ScriptedAnswer longValue;
    longValue.result = 0;
    PutText(longValue, 261, std::string(64, 'v'));
    // Overwrites the length byte with 200 while the field has room for 64, so a copy that believed
    // it would run on into the criteria text.
    longValue.writes.push_back(standin::Write(standin::Target::kBehindRecord, 128, 261, uint8_t{200}));
    ASSERT_TRUE(rules->SetAnswer(2001, longValue));
    EXPECT_EQ(GetItemRuleInfo(&item, name, value, criteria, nullptr, nullptr), 0);
    EXPECT_EQ(Text(value), std::string(64, 'v'));
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(criteria[0], 0);

    // The module's status comes back as it is, the texts stay empty.
    standin::ScriptedAnswer failing;
    failing.result = -1014;
    ASSERT_TRUE(rules->SetAnswer(2001, failing));
    const UIDRef first = doc_.Item(0);
    // The page numbers don't depend on the module: they are filled in even though the call fails.
    EXPECT_EQ(GetItemRuleInfo(&first, name, value, criteria, &spread, &unit), -1014);
    EXPECT_EQ(value[0], 0);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(spread, 0);
}

TEST(ItemRuleInfo, WithoutTheRulesModuleAnswersItsAbsence) {
    bustest::BusTestHost host({});
    hosttest::DocumentFixture doc{1};
    const UIDRef item = doc.Item(0);
    // Old text in all three fields shows that they are emptied even when no module answers.
    PStr255 name = {3, 'o', 'l', 'd'};
    PStr255 value = {3, 'o', 'l', 'd'};
    PStr255 criteria = {3, 'o', 'l', 'd'};
    int32_t unit = 0;
    EXPECT_EQ(GetItemRuleInfo(&item, name, value, criteria, nullptr, &unit), -1018);
    // The lengths are unsigned, so a sum of 0 means each of the three is 0.
    EXPECT_EQ(name[0] + value[0] + criteria[0], 0);
    EXPECT_EQ(unit, 1);
    // Without an item the module is asked all the same; no page: unit 0.
    EXPECT_EQ(GetItemRuleInfo(nullptr, name, value, criteria, nullptr, &unit), -1018);
    EXPECT_EQ(unit, 0);
}

}  // namespace
