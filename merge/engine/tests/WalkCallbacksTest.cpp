// The story and frame callback bases on real stories and page items: how
// data-tag runs become link runs, the hooks' order, and progress.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IAttributeStrand.h"
#include "IDataTagTextAttr.h"
#include "IMemoryAllocator.h"
#include "IPageItemTypeUtils.h"
#include "ITextAttributeUtils.h"
#include "links/AttachedData.h"
#include "links/tests/DataTagSupport.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "engine/walk/VNCVStoryCallback.h"
#include "records/sources/RecordEngine.h"

namespace {

using namespace datatagtest;

// A file that can't be opened gives an empty string, because the iterator over a failed stream is
// at its end from the start.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(ENGINE_FIXTURE_DIR) + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One link as the base reports it. The defaulted comparison lets a test check a whole vector of
// runs in one expectation.
struct LinkRun {
    int32_t start, length, endsThread;
    bool operator==(const LinkRun&) const = default;
};

// Opens a link run on every data-tag run and records what it is handed.
class RecordingStory : public VNCVStoryCallback {
public:
    std::vector<LinkRun> links;
    std::vector<std::string> calls;
    std::vector<int32_t> shown;  // lastShownPercent after each change
    int16_t stopAtBegin = 0;     // sets the stop word at the n-th BeginTextLink
    // Handed back by ProcessTextLink; any value but 0 makes the base end the story without
    // FinishStory.
    int32_t processResult = 0;
    int begins = 0;

    // Sets the base's own fields, so it must run before ProcessStory. A total of 0 is legal and
    // has its own behaviour, tested below.
    void Progress(int32_t total) {
        showProgress = 1;
        itemTotal = total;
    }
    int16_t AcceptStory(ITextModel*, int32_t*, int32_t*) override {
        calls.push_back("accept");
        return 1;
    }
    int16_t BeginTextLink(ITextModel*, IDataTagTextAttr*) override {
        calls.push_back("begin");
        // The counter moves only while stopAtBegin is set, since the test short-circuits. The null
        // check matters because Scan passes no stop word by default.
        if (stopAtBegin && ++begins == stopAtBegin && stopWord) *stopWord = 1;
        return 1;
    }
    int32_t ProcessTextLink(ITextModel*) override {
        calls.push_back("link");
        // The base has filled linkStart, linkLength and linkEndsThread by the time this hook runs,
        // so they are copied here, before the next run changes them.
        links.push_back({linkStart, linkLength, linkEndsThread});
        Note();
        return processResult;
    }
    int32_t FinishStory(ITextModel*) override {
        calls.push_back("finish");
        Note();
        return 0;
    }
    // Keeps a value only when it differs from the last one kept. The first call records whatever
    // it finds, so even a scan without progress leaves a single 0.
    void Note() {
        if (shown.empty() || shown.back() != lastShownPercent) shown.push_back(lastShownPercent);
    }
};

class StoryCallback : public ::testing::Test {
protected:
    // EngineStatus outlives a single test and one test sets it to 55, so it is cleared here and
    // again in the destructor.
    StoryCallback() : host_(Options()), doc_(hosttest::DocumentFixture::Description{Fixture("story-links.json")}) {
        EngineStatus = 0;
        const UIDRef frame = doc_.Item(0);
        story_ = StoryOfFrame(frame);
        model_ = Model(story_);
        frame_ = frame;
    }
    ~StoryCallback() override { EngineStatus = 0; }

    // Puts a data tag with `stamp` on [start, start + length).
    void Tag(int32_t start, int32_t length, int32_t stamp) {
        // Builds the attribute, stamps it and applies it through a command, the way a real edit
        // would. The assertions return from this helper only; a failed one marks the test failed
        // but doesn't stop its caller.
        PMString keys[4];
        FillTagDataKeyNames(keys, 0);
        InterfacePtr<IDataTagTextAttr> attr(CreateDataTagTextAttr(keys[0], keys[1], keys[2], keys[3], nullptr, 0));
        ASSERT_TRUE(attr);
        attr->SetStamp(stamp);
        AttributeBossList list;
        list.ApplyAttribute(attr.get());
        InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
        ASSERT_EQ(Process(utils->BuildApplyAttributesCmd(story_, start, length, list)), 0);
    }
    // A negative length stands for the story without its last character, while 0 is taken
    // literally as an empty range. The range lives in members because ProcessStory gets pointers
    // to it, and the tests look afterwards at what was written back.
    int32_t Scan(RecordingStory& callback, int32_t start = 0, int32_t length = -1, int16_t* stop = nullptr) {
        start_ = start;
        length_ = length < 0 ? model_->TotalLength() - 1 : length;
        return callback.ProcessStory(model_, &start_, &length_, frame_, stop);
    }
    // Story threads lie end to end, with the main text first. The end of the thread at 0 is
    // therefore the start of cell 0, and each further cell is found by stepping over one more
    // thread: CellStart(1) skips the main text and one cell.
    int32_t CellStart(int cell) const {
        int32_t start = 0, length = 0;
        model_->GetStoryThreadSpan(0, &start, &length);
        int32_t at = start + length;
        for (int i = 0; i < cell; ++i) {
            model_->GetStoryThreadSpan(at, &start, &length);
            at = start + length;
        }
        return at;
    }

    // Members are destroyed in reverse order, so the model reference is released before the
    // document, and the document before the host.
    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
    UIDRef story_, frame_;
    InterfacePtr<ITextModel> model_;
    int32_t start_ = 0, length_ = 0;
};

TEST_F(StoryCallback, RunsOfOneStampAreOneLinkAndOtherStampsAnother) {
    Tag(0, 8, 101);   // "AAAA" plain + "BBBB" at 14 pt: one stamp, two formats
    Tag(8, 2, 202);   // "CC"
    Tag(10, 2, 303);  // "CC": adjacent, another stamp
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model_->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    int32_t firstRun = 0;
    strand->GetRunAttributes(0, nullptr, &firstRun);
    // Without this check the test could pass on a single format run and prove nothing about
    // joining. The run from 0 ends at 4, inside the tag over 0 to 8.
    ASSERT_EQ(firstRun, 4);  // the formats really are two runs
    RecordingStory callback;
    EXPECT_EQ(Scan(callback), 0);
    // The first link spans both format runs because they share stamp 101. The runs at 8 and 10
    // touch but differ in stamp, so they stay apart.
    EXPECT_EQ(callback.links, (std::vector<LinkRun>{{0, 8, 0}, {8, 2, 0}, {10, 2, 0}}));
    EXPECT_EQ(callback.calls, (std::vector<std::string>{"accept", "begin", "link", "begin", "link", "begin", "link",
                                                        "finish"}));
    EXPECT_EQ(start_, 0);
    EXPECT_EQ(length_, model_->TotalLength() - 1);
}

// A link can't span two story threads, even where one stamp runs across the border.
TEST_F(StoryCallback, ALinkCrossingATableCellIsTwoLinks) {
    const int32_t cell0 = CellStart(0), cell1 = CellStart(1);
    ASSERT_EQ(cell1 - cell0, 3);  // "xx" and the cell's end mark
    Tag(cell0 + 1, 3, 77);        // "x", the end mark, "y"
    RecordingStory callback;
    EXPECT_EQ(Scan(callback), 0);
    // With cell1 at cell0 + 3, the tag covers offsets 1 to 3. Offsets 1 and 2, the "x" and the end
    // mark, form the first link, which is flagged as ending its thread; offset 3 is the first
    // character of the next cell and forms the second.
    EXPECT_EQ(callback.links, (std::vector<LinkRun>{{cell0 + 1, 2, 1}, {cell1, 1, 0}}));
}

// The stop word is set inside the first BeginTextLink, when that run is already open. It is still
// delivered, the second tag is never begun, and FinishStory runs, unlike after an error.
TEST_F(StoryCallback, TheStopWordStillProcessesTheOpenRunAndFinishes) {
    Tag(0, 4, 1);
    Tag(4, 4, 2);
    RecordingStory callback;
    callback.stopAtBegin = 1;
    int16_t stop = 0;
    EXPECT_EQ(Scan(callback, 0, -1, &stop), 0);
    EXPECT_EQ(callback.links, (std::vector<LinkRun>{{0, 4, 0}}));
    EXPECT_EQ(callback.calls, (std::vector<std::string>{"accept", "begin", "link", "finish"}));
}

TEST_F(StoryCallback, ANonZeroLinkResultOrEngineErrorEndsTheStoryAtOnce) {
    Tag(0, 4, 1);
    Tag(4, 4, 2);
    RecordingStory stopping;
    stopping.processResult = 7;
    // The hook's 7 becomes the result of ProcessStory. A length of 20 is passed so that the check
    // below can tell it from a length the base wrote itself.
    EXPECT_EQ(Scan(stopping, 0, 20), 7);
    EXPECT_EQ(stopping.calls, (std::vector<std::string>{"accept", "begin", "link"}));
    EXPECT_EQ(length_, 20);  // not written back

    // An engine error is noticed after BeginTextLink but before ProcessTextLink, so the open run
    // is dropped and the status itself is returned.
    EngineStatus = 55;
    RecordingStory failing;
    EXPECT_EQ(Scan(failing), 55);
    EXPECT_EQ(failing.calls, (std::vector<std::string>{"accept", "begin"}));
}

TEST_F(StoryCallback, AnEmptyRangeCallsOnlyAcceptAndFinish) {
    Tag(0, 8, 1);
    RecordingStory callback;
    // Position 3 lies inside the tagged run, so it is the zero length, not a lack of tags, that
    // keeps the link hooks from being called.
    EXPECT_EQ(Scan(callback, 3, 0), 0);
    EXPECT_EQ(callback.calls, (std::vector<std::string>{"accept", "finish"}));
    EXPECT_EQ(start_, 3);
    EXPECT_EQ(length_, 0);
    // The plain base can be used directly; with no model it answers 1.
    EXPECT_EQ(VNCVStoryCallback().ProcessStory(nullptr, &start_, &length_, frame_, nullptr), 1);
}

TEST_F(StoryCallback, ProgressMovesInStepsOfTenAndShowsAZeroTotalOnce) {
    RecordingStory none;
    none.Progress(0);
    Scan(none);
    // A total of 0 can't give a percentage, so the display goes straight to 100. The second scan
    // with the same object adds nothing, as the shown value is already there.
    EXPECT_EQ(none.shown, (std::vector<int32_t>{100}));
    Scan(none);
    EXPECT_EQ(none.shown, (std::vector<int32_t>{100}));

    for (int32_t i = 0; i < 12; ++i) Tag(i, 1, 1000 + i);  // twelve one-character links
    RecordingStory stepping;
    // Each link is 2.5 percent of 40, so twelve links reach 30 percent. The leading 0 comes from
    // the first links, which haven't yet made up a step of ten.
    stepping.Progress(40);
    Scan(stepping, 0, 12);
    for (std::size_t i = 1; i < stepping.shown.size(); ++i)
        EXPECT_GE(stepping.shown[i] - stepping.shown[i - 1], 10) << i;
    EXPECT_EQ(stepping.shown, (std::vector<int32_t>{0, 10, 20, 30}));

    RecordingStory quiet;  // progress off: nothing is shown
    Scan(quiet);
    EXPECT_EQ(quiet.shown, (std::vector<int32_t>{0}));
}

// ---- frame callback ---------------------------------------------------------

class RecordingFrame : public VNCVFrameCallback {
public:
    std::vector<std::string> calls;
    std::vector<int32_t> progressAt;  // item numbers at which the shown percent changed
    int16_t accept = 1;
    int16_t parseAnswer = 1;
    // Left at its default it has no valid UID, and ProcessFrameLink then keeps the item as it is.
    UIDRef replaceWith;
    bool sawData = false;

    void Progress(int32_t total) {
        showProgress = 1;
        itemTotal = total;
    }
    void Mode(int32_t mode) { frameMode = mode; }
    int16_t AcceptFrame(const UIDRef*, int16_t*) override {
        calls.push_back("accept");
        return accept;
    }
    int16_t ParseFrameLink(void* bytes) override {
        // The pointer is null when the item has no block under the key being read; the hook is
        // called all the same.
        calls.push_back(bytes ? "parse:data" : "parse:none");
        return parseAnswer;
    }
    int16_t ProcessFrameLink() override {
        calls.push_back("process");
        sawData = linkData != nullptr && linkParsed == 1;
        if (replaceWith.GetUID().IsValid()) item = replaceWith;
        return 0;
    }
    int32_t FinishFrame() override {
        // By now the base must have dropped the block and reset its parsed flag. Anything left
        // over changes the recorded word, so every order check covers the cleanup too.
        calls.push_back(linkData == nullptr && linkParsed == 0 ? "finish" : "finish:dirty");
        return 0;
    }
    // Compares the shown percent around the call. The item number is read afterwards, when the
    // visited item has been counted, so numbers in progressAt start at 1.
    int32_t Visit(UIDRef& target) {
        const int32_t before = lastShownPercent;
        const int32_t result = ProcessFrame(target, nullptr);
        if (lastShownPercent != before) progressAt.push_back(itemIndex);
        return result;
    }
};

class FrameCallback : public ::testing::Test {
protected:
    FrameCallback() : host_(Options()), doc_(3) {}
    void Link(const UIDRef& item) {
        ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, Block({1, 2, 3, 4}), 4, 0), 1);
    }
    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
};

TEST_F(FrameCallback, HooksRunInOrderAndTheBlockIsOnlySeenWhileProcessing) {
    UIDRef linked = doc_.Item(0), plain = doc_.Item(1);
    Link(linked);
    RecordingFrame callback;
    InterfacePtr<IMemoryAllocatorControl> memory(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    const int64_t liveBefore = memory->LiveBlocks();
    EXPECT_EQ(callback.Visit(linked), 0);
    EXPECT_EQ(memory->LiveBlocks(), liveBefore);  // the block read for the item is freed again
    EXPECT_EQ(callback.calls, (std::vector<std::string>{"accept", "parse:data", "process", "finish"}));
    EXPECT_TRUE(callback.sawData);
    callback.calls.clear();
    callback.Visit(plain);
    // An item without a block is still processed, because the parse hook's answer of 1 decides
    // that, not the presence of data.
    EXPECT_EQ(callback.calls, (std::vector<std::string>{"accept", "parse:none", "process", "finish"}));
    EXPECT_EQ(callback.GetItemIndex(), 2);

    // Another attached key is read once asked for.
    RecordingFrame other;
    // The item carries only the block that Link stored, so asking for another key finds nothing
    // there and the parse hook gets null.
    other.SetLinkDataType(static_cast<int32_t>(kAttachedChartTag));
    other.Visit(linked);
    EXPECT_EQ(other.calls[1], "parse:none");
}

TEST_F(FrameCallback, RefusedItemsCountAndAnswersOtherThanOneSkipProcessing) {
    UIDRef item = doc_.Item(0);
    Link(item);
    const UIDRef original = item;
    RecordingFrame refusing;
    refusing.accept = 0;
    // Set although it must have no effect: a refused item never reaches ProcessFrameLink, so the
    // caller's reference has to stay unchanged.
    refusing.replaceWith = doc_.Item(2);
    EXPECT_EQ(refusing.Visit(item), 0);
    EXPECT_EQ(refusing.calls, (std::vector<std::string>{"accept"}));
    EXPECT_EQ(refusing.GetItemIndex(), 1);
    EXPECT_EQ(item, original);

    // The 2 shows that the answer is compared with exactly 1 rather than tested for non-zero.
    // FinishFrame still runs, unlike for a refused item.
    for (int16_t answer : {0, 2, -1}) {
        RecordingFrame callback;
        callback.parseAnswer = answer;
        callback.Visit(item);
        EXPECT_EQ(callback.calls, (std::vector<std::string>{"accept", "parse:data", "finish"})) << answer;
    }
}

TEST_F(FrameCallback, AReplacedItemIsWhatTheCallerGoesOnWith) {
    UIDRef item = doc_.Item(0);
    RecordingFrame callback;
    callback.replaceWith = doc_.Item(2);
    callback.Visit(item);
    // ProcessFrame takes the reference by address of the caller's variable in effect: what the
    // hook stores in the base's item is written back to it.
    EXPECT_EQ(item, doc_.Item(2));
}

TEST_F(FrameCallback, ProgressMovesInStepsOfTenPoints) {
    RecordingFrame callback;
    callback.Progress(25);
    UIDRef item = doc_.Item(0);
    for (int i = 0; i < 25; ++i) callback.Visit(item);
    // Each item is 4 percent. Item 3 brings 12; the next change needs at least 22, which item 6
    // meets with 24, and so on to item 24 with 96. Item 25 reaches 100, only 4 more, so it isn't
    // shown.
    EXPECT_EQ(callback.progressAt, (std::vector<int32_t>{3, 6, 9, 12, 15, 18, 21, 24}));  // 12 %, 24 %, 36 % ...

    RecordingFrame zero;
    zero.Progress(0);
    for (int i = 0; i < 3; ++i) zero.Visit(item);
    // With a total of 0 the first item makes the one change, and later items find nothing to
    // update.
    EXPECT_EQ(zero.progressAt, (std::vector<int32_t>{1}));

    RecordingFrame quiet;
    for (int i = 0; i < 3; ++i) quiet.Visit(item);
    EXPECT_TRUE(quiet.progressAt.empty());
}

TEST_F(FrameCallback, TheFrameModeFilter) {
    const UIDRef text = NewTextFrame(doc_.DB());
    const UIDRef other = doc_.Item(0);
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    ASSERT_TRUE(types->IsTextFrame(text));
    ASSERT_FALSE(types->IsTextFrame(other));
    // Expected answers per mode: 0 takes text frames only, 1 only other items, 2 both. Values
    // outside that range, on either side, take neither.
    struct Case {
        int32_t mode;
        int16_t text, other;
    } const cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 1}, {3, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        RecordingFrame callback;
        callback.Mode(c.mode);
        EXPECT_EQ(callback.AcceptByFrameMode(text), c.text) << "mode " << c.mode;
        EXPECT_EQ(callback.AcceptByFrameMode(other), c.other) << "mode " << c.mode;
    }
}

}  // namespace
