// Stories read from damaged data: records that break the story's rules are
// refused, and strands that do not fit their text are brought to fit
// before an edit relies on them.
#include "TextTestSupport.h"


#include "Database.h"
#include "PersistUtils.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

class StoryDamageTest : public ::testing::Test {
protected:
    TestHost host{NoPlugIns()};
    DocumentFixture doc;
    UIDRef story = NewStory(doc.DB());
    host::Database* db = host::Database::From(doc.DB());

    void SetUp() override {
        ASSERT_TRUE(db);
        ASSERT_EQ(Insert(story, 0, u"abc def"), 0);
        ASSERT_EQ(Apply(story, 0, 3, List({DataTag(4)})), 0);
    }
    UID StrandUID(ClassID cls) {
        InterfacePtr<IPMUnknown> strand(Model(story)->QueryStrand(cls, IID_IUNKNOWN));
        return ::GetUID(strand);
    }
    // Puts `data` in place of the object's first record; answers whether
    // the database took it.
    bool Replace(UID uid, std::vector<uint8_t> data) {
        host::ObjectState state = db->Capture(uid);
        state.records.at(0).data = std::move(data);
        std::string error;
        return db->Restore(uid, state, &error);
    }
};

TEST_F(StoryDamageTest, RecordsThatBreakTheRulesAreRefused) {
    const std::vector<uint8_t> good = db->Capture(story.GetUID()).records.at(0).data;
    // The three strand UIDs come before the (empty) thread list's count.
    const std::vector<uint8_t> uids(good.end() - 16, good.end() - 4);
    // version 1, two code units "ab" and no end mark, three strand UIDs.
    std::vector<uint8_t> noEndMark{0, 1, 0, 0, 0, 2, 0, 'a', 0, 'b'};
    noEndMark.insert(noEndMark.end(), uids.begin(), uids.end());
    EXPECT_FALSE(Replace(story.GetUID(), noEndMark));
    // version 2, "a", CR, CR with one cell thread: a thread of length 0, a
    // thread that leaves the main text without its end mark, and a thread
    // whose table is nil are refused; a good one is taken.
    auto withThread = [&](uint32_t table, int32_t length) {
        std::vector<uint8_t> data{0, 2, 0, 0, 0, 3, 0, 'a', 0, 13, 0, 13};
        data.insert(data.end(), uids.begin(), uids.end());
        const uint8_t tail[] = {0, 0, 0, 1,
                                uint8_t(table >> 24), uint8_t(table >> 16), uint8_t(table >> 8), uint8_t(table),
                                0, 0, 0, 1,
                                uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
        data.insert(data.end(), std::begin(tail), std::end(tail));
        return data;
    };
    EXPECT_FALSE(Replace(story.GetUID(), withThread(77, 0)));
    EXPECT_FALSE(Replace(story.GetUID(), withThread(77, 2)));
    EXPECT_FALSE(Replace(story.GetUID(), withThread(0, 1)));
    EXPECT_TRUE(Replace(story.GetUID(), withThread(77, 1)));
    EXPECT_TRUE(Replace(story.GetUID(), good));
    // A count of code units far beyond the data.
    EXPECT_FALSE(Replace(story.GetUID(), {0, 1, 0x7F, 0xFF, 0xFF, 0xFF, 0, 13}));

    const UID chars = StrandUID(kCharAttrStrandBoss);
    std::vector<uint8_t> strand = db->Capture(chars).records.at(0).data;
    // The first run's length (after the version and the run count) set to 0.
    ASSERT_GT(strand.size(), 10u);
    std::vector<uint8_t> emptyRun(strand.begin(), strand.begin() + 6);
    emptyRun.insert(emptyRun.end(), 4, uint8_t{0});
    emptyRun.insert(emptyRun.end(), strand.begin() + 10, strand.end());
    EXPECT_FALSE(Replace(chars, emptyRun));
    // Cut short inside the attribute records.
    EXPECT_FALSE(Replace(chars, std::vector<uint8_t>(strand.begin(), strand.end() - 3)));
    // A version the host does not know.
    std::vector<uint8_t> future = strand;
    future.at(1) = 9;
    EXPECT_FALSE(Replace(chars, future));
}

TEST_F(StoryDamageTest, AStrandThatDoesNotFitItsTextIsMadeToFit) {
    // The character strand of a longer story put in this one's place.
    const UIDRef longer = NewStory(doc.DB());
    ASSERT_EQ(Insert(longer, 0, u"a much longer text than the other"), 0);
    InterfacePtr<ITextModel> model = Model(longer);
    InterfacePtr<IPMUnknown> strand(model->QueryStrand(kCharAttrStrandBoss, IID_IUNKNOWN));
    const host::ObjectState state = db->Capture(::GetUID(strand));
    ASSERT_TRUE(db->Restore(StrandUID(kCharAttrStrandBoss), state, nullptr));
    EXPECT_EQ(RunLengths(story).back() > 8, true);  // no longer true to the text

    ASSERT_EQ(Insert(story, 7, u"!"), 0);
    EXPECT_EQ(Text(story), u"abc def!$");
    int32_t total = 0;
    for (int32_t length : RunLengths(story)) total += length;
    EXPECT_EQ(total, 9);
    EXPECT_EQ(Delete(story, 0, 100), 0);
    EXPECT_EQ(Text(story), u"$");
    EXPECT_EQ(RunLengths(story), std::vector<int32_t>{1});
}

}  // namespace
