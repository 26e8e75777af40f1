// What the utility callbacks share and the link checks and counts built on
// them: the three ways of opening a link run, progress only when asked for,
// the item-text walk's arguments, counts by extraction record, and the
// link-presence check over frames and text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IDialogMgr.h"
#include "IHierarchy.h"
#include "IDocument.h"
#include "ITextAttributeUtils.h"
#include "TextPullSupport.h"
#include "UIDList.h"
#include "dialogs/VNCVDialogIDs.h"
#include "docops/text/TextRanges.h"
#include "core/prefs/AppPrefs.h"
#include "engine/run/LinkCheckHooks.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/prepare/MergeParameterCallbacks.h"
#include "engine/run/prepare/MergeParameters.h"
#include "engine/walk/LinkCheckCallbacks.h"
#include "engine/walk/StoryProofCallbacks.h"
#include "engine/walk/FrameCleanupCallbacks.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "engine/walk/VNCVThreadedTextFramesCallback.h"
#include "engine/walk/VNCVUtilityCallbacks.h"
#include "engine/walk/VarLinkReportCallbacks.h"
#include "links/AttachedData.h"
#include "links/actions/ActionFrameAttrRec.h"
#include "links/actions/ActionFrameList.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "memory/Pointers.h"
#include "records/utilities/ChangeKeys.h"

namespace {

using pulltest::TextPull;

// Opens runs by one of the three answers and lists the runs it was handed.
class ProbeStory : public VNCVUtilityStoryCallback {
public:
    // The false passed last means the probe does not ask for a record definition; the progress
    // test below passes true there and gets status 1 once the definitions are reset.
    ProbeStory(TextLinkTest how, int16_t progress = 0)
        : VNCVUtilityStoryCallback(progress, 10, PMString("Probe", PMString::kNoTranslate), false), test(how) {}
    // Hands the decision to OpenTextLink with the test chosen at construction, so the same story
    // can be walked once per TextLinkTest value and the recorded runs compared.
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override {
        return OpenTextLink(story, attribute, test);
    }
    // Relies on linkStart and linkLength describing the opened run by the time this is called. It
    // writes them as "start+length" and moves position just past the run, so a run at 5 of length
    // 4 is logged as "5+4" and leaves position at 9. The text itself stays untouched, which lets
    // several probes walk one story.
    int32_t ProcessTextLink(ITextModel*) override {
        runs.push_back(std::to_string(linkStart) + "+" + std::to_string(linkLength));
        position = linkStart + linkLength;
        return 0;
    }
    TextLinkTest test;
    std::vector<std::string> runs;
};

// Looks the dialog up through the session's dialog manager by plug-in and resource ID. A session
// without a dialog manager reads as "not open", so a false answer alone does not prove that the
// manager was there.
bool UtilityProgressOpen() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return mgr && mgr->FindOpenDialog(kVNCVPlugInID, kProgressDialogRsrcID) != nullptr;
}

// Builds a Pascal string in the caller's buffer: the length in byte 0, the characters from byte 1,
// no terminator. "Price" gives 5 followed by its five letters. The length must fit in one byte, so
// text may hold at most 255 characters. The returned pointer is the buffer itself, so a second
// call with the same buffer replaces the earlier filter.
PStr255* RecordFilter(PStr255& buffer, const std::string& text) {
    buffer[0] = static_cast<uint8_t>(text.size());
    std::memcpy(buffer + 1, text.data(), text.size());
    return &buffer;
}

class UtilityCallbacks : public TextPull {
protected:
    // Walks the current story once with a new probe and returns the runs it opened, in the order
    // met. A bad status is only an EXPECT, so the walk still runs and the failure shows up beside
    // the result.
    std::vector<std::string> Runs(TextLinkTest how) {
        ProbeStory probe(how);
        EXPECT_EQ(probe.GetStatus(), 0);
        InterfacePtr<ITextModel> model = Model();
        // The total includes the end-of-story mark, which this range leaves out: "XXXX YYYY" has a
        // total of 10 and is walked over 9 characters.
        int32_t start = 0, length = model->TotalLength() - 1;
        int16_t stop = 0;
        probe.ProcessStory(model.get(), &start, &length, frame_, &stop);
        return probe.runs;
    }
    // Tags [start, start + length) with an attribute of the active mode's
    // class whose owner word is the one of `wordMode`.
    void TagWithWordOf(int16_t wordMode, int32_t start, int32_t length) {
        // Mixes two sets of names: element 0 comes from wordMode, elements 1 to 3 from the active
        // mode. With wordMode equal to MergeModuleMode the two sets agree and the result is an
        // ordinary tag of this mode; with another mode only the owner word differs.
        PMString keys[4];
        FillTagDataKeyNames(keys, wordMode);
        PMString own[4];
        FillTagDataKeyNames(own, MergeModuleMode);
        InterfacePtr<IDataTagTextAttr> attr(CreateDataTagTextAttr(keys[0], own[1], own[2], own[3],
                                                                  datatagtest::LinkBlock("k", "City"),
                                                                  MergeModuleMode));
        AttributeBossList list;
        list.ApplyAttribute(attr.get());
        InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
        // A fatal assertion in a helper leaves only the helper. The calling test carries on, so a
        // failed tag also shows up as wrong runs further down.
        ASSERT_EQ(hosttest::Process(utils->BuildApplyAttributesCmd(story_, start, length, list)), 0);
    }
    // Held by the fixture: the document outlives every call of a test.
    IDocument* Document() {
        // The member keeps the reference and the caller gets a bare pointer. Each call replaces
        // the member, so use the pointer within the expression that asked for it rather than
        // storing it across another Document() call.
        document_ = InterfacePtr<IDocument>(InstantiateAs<IDocument>(doc_->Doc()));
        return document_.get();
    }
    // Runs before the fixture is destroyed, so the document reference is given up while doc_ still
    // exists.
    void TearDown() override { document_ = InterfacePtr<IDocument>(); }
    InterfacePtr<IDocument> document_;
};

// The text puts "XXXX" at 0 to 3, a space at 4 and "YYYY" at 5 to 8. Only kEveryRun reports "0+4";
// the other three tests agree on "5+4", so this story separates them from kEveryRun but not from
// one another. Mode 1 serves as the other mode only as long as MergeModuleMode is not 1.
TEST_F(UtilityCallbacks, OnlyEveryRunOpensARunCarryingTheOtherModesOwnerWord) {
    UseData("k1,Paris,1\r\n");
    Open(u"XXXX YYYY");
    TagWithWordOf(1, 0, 4);  // this mode's class, the other mode's word
    ASSERT_EQ(Tag(5, 4, "City"), 0);
    const struct {
        TextLinkTest test;
        std::vector<std::string> runs;
    } cases[] = {
        {TextLinkTest::kOwnerWordOnly, {"5+4"}},
        {TextLinkTest::kPlain, {"5+4"}},
        {TextLinkTest::kStrict, {"5+4"}},
        {TextLinkTest::kEveryRun, {"0+4", "5+4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.test));
        EXPECT_EQ(Runs(c.test), c.runs);
    }
}

// The story callbacks themselves: proof, optimisation and key change open
// only the run of this mode's owner word; toggle and trace open both.
TEST_F(UtilityCallbacks, ToggleAndTraceOpenARunCarryingTheOtherModesOwnerWordTheOthersDoNot) {
    UseData("k1,Paris,1\r\n");
    // A generic lambda, because the four callbacks are different types. It covers the same range
    // as Runs, without the end mark, and returns what ProcessStory answered so that each block can
    // check it.
    const auto run = [this](auto& callback) {
        EXPECT_EQ(callback.GetStatus(), 0);
        InterfacePtr<ITextModel> model = Model();
        int32_t start = 0, length = model->TotalLength() - 1;
        int16_t stop = 0;
        return callback.ProcessStory(model.get(), &start, &length, frame_, &stop);
    };
    // The other mode's word on "XXXX", this mode's on "YYYY".
    const auto TwoRuns = [this] {
        // The story is opened and tagged anew for each block, since proofing, optimising and
        // toggling rewrite the text that the next callback would otherwise start from.
        Open(u"XXXX YYYY");
        TagWithWordOf(1, 0, 4);
        ASSERT_EQ(Tag(5, 4, "City"), 0);
    };
    {
        SCOPED_TRACE("proof");
        TwoRuns();
        VNCVProofStoryCallback proof(0, 0, PMString());
        EXPECT_EQ(run(proof), 0);
        // The first five characters are the foreign run and the space after it. For the rest the
        // check asks only that it is no longer "YYYY", so the exact proof wording is left to the
        // frame proof test.
        const std::u16string text = datatagtest::Text(story_);
        EXPECT_EQ(text.substr(0, 5), u"XXXX ") << "the other word's run keeps its text";
        EXPECT_NE(text.substr(5), u"YYYY") << "this mode's run is proofed";
    }
    {
        SCOPED_TRACE("optimise");
        TwoRuns();
        VNCVOptimizeStoryCallback optimise(0, 0, PMString());
        EXPECT_EQ(run(optimise), 0);
        // Only the run at 5 is cut, to its first character: "XXXX YYYY" becomes "XXXX Y". Had the
        // other word's run been opened too, the text would begin with a single X.
        EXPECT_EQ(datatagtest::Text(story_), u"XXXX Y");
    }
    {
        SCOPED_TRACE("toggle");
        TwoRuns();
        VNCVToggleStoryCallback toggle;
        EXPECT_EQ(run(toggle), 0);
        // Each four-letter run is replaced by the tag text while the untagged space between them
        // stays, so a run left closed would still read "XXXX" or "YYYY".
        EXPECT_EQ(datatagtest::Text(story_), u"Spare Spare") << "both runs show their tag text";
    }
    {
        SCOPED_TRACE("trace");
        TwoRuns();
        // Empties the record of alerts shown, so that the count of two below belongs to this trace
        // alone.
        datatest::ClearShown();
        // The trace asks a question for each run it opens. The script therefore holds two answers,
        // each pressing button 1, one for each of the two runs.
        hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 1 },
                                   { "alert": { "kind": "question" }, "press": 1 } ])");
        VNCVTraceStoryCallback trace;
        EXPECT_EQ(run(trace), 0);
        EXPECT_EQ(datatest::Alerts().size(), 2u) << "one alert per run, the other word's too";
    }
}

// Strict and plain differ in two situations, each set up here: a run made up of nothing but the
// thread's last character, and a run with an anchored item inside it.
TEST_F(UtilityCallbacks, StrictRefusesAThreadsLastCharacterAndARunHoldingAnAnchoredFrameWhichPlainTakes) {
    UseData("k1,Paris,1\r\n");
    // A run on only the story thread's final character, and one on two.
    const struct {
        int32_t start, length;
        // For "ABCD" the letters are at 0 to 3 and the end mark at 4. The run 4+1 is the mark
        // alone and strict drops it; 3+2 holds "D" as well as the mark, and strict takes it.
        std::vector<std::string> strict, plain;
    } ends[] = {{4, 1, {}, {"4+1"}}, {3, 2, {"3+2"}, {"3+2"}}};
    for (const auto& c : ends) {
        SCOPED_TRACE(c.length);
        Open(u"ABCD");  // the thread ends after the end-of-story mark at 4
        TagWithWordOf(MergeModuleMode, c.start, c.length);  // reaches the end mark too
        // Each probe collects its own list. Both can walk the same story one after the other,
        // because a probe changes no text.
        ProbeStory strict(TextLinkTest::kStrict), plain(TextLinkTest::kPlain);
        for (ProbeStory* probe : {&strict, &plain}) {
            InterfacePtr<ITextModel> model = Model();
            // The full total is used here, unlike in Runs. With one character less, position 4
            // would lie outside the walk and the 4+1 run could not tell strict from plain.
            int32_t start = 0, length = model->TotalLength();
            int16_t stop = 0;
            probe->ProcessStory(model.get(), &start, &length, frame_, &stop);
        }
        EXPECT_EQ(strict.runs, c.strict);
        EXPECT_EQ(plain.runs, c.plain);
    }

    Open(u"AB CD");
    UIDRef inlineFrame = datatagtest::NewTextFrame(doc_->DB());
    // The anchor character goes in at index 1 and shifts the rest, so the tag 0+3 set next covers
    // "A", the anchor and "B". Tagging first would have left the run's length depending on how the
    // insertion extends it.
    ASSERT_EQ(InsertItemAsInline(story_, 1, inlineFrame), 0);  // "A\uFFFCB CD"
    ASSERT_EQ(Tag(0, 3, "City"), 0);
    EXPECT_EQ(Runs(TextLinkTest::kStrict), std::vector<std::string>{});
    EXPECT_EQ(Runs(TextLinkTest::kPlain), std::vector<std::string>{"0+3"});
}

TEST_F(UtilityCallbacks, ProgressIsShownOnlyWhenAskedForAndTheResultTextIsAlwaysEmpty) {
    UseData("k1,Paris,1\r\n");
    Open(u"XXXX YYYY");
    ASSERT_EQ(Tag(0, 4, "City"), 0);
    for (int16_t progress : {0, 1}) {
        SCOPED_TRACE(progress);
        {
            // The inner block ends the probe's life before the check that follows it, which is
            // what shows that destruction closes the dialog.
            ProbeStory probe(TextLinkTest::kPlain, progress);
            EXPECT_EQ(UtilityProgressOpen(), progress != 0) << "at construction";
            InterfacePtr<ITextModel> model = Model();
            int32_t start = 0, length = model->TotalLength() - 1;
            int16_t stop = 0;
            probe.ProcessStory(model.get(), &start, &length, frame_, &stop);
            EXPECT_EQ(UtilityProgressOpen(), progress != 0) << "during the walk";
            // Code and text start with values other than the expected ones, so the checks below
            // prove that GetResultText wrote both: 7 becomes 0 and the length byte 3 becomes 0.
            int16_t code = 7;
            PStr255 text = {3, 'a', 'b', 'c'};
            probe.GetResultText(&code, text);
            EXPECT_EQ(code, 0);
            EXPECT_EQ(text[0], 0);
        }
        EXPECT_FALSE(UtilityProgressOpen()) << "after destruction";
    }
    // Without a record definition in use, a callback that needs one is unusable.
    ResetDefinitions();
    // The final constructor argument is true here, so the missing definition turns into status 1.
    // Callers find out through GetStatus, which has to be read before the callback is used.
    struct NeedsDefinition : VNCVUtilityStoryCallback {
        NeedsDefinition() : VNCVUtilityStoryCallback(0, 0, PMString(), true) {}
    } unusable;
    EXPECT_EQ(unusable.GetStatus(), 1);
}

// Records what the item walk hands a story callback.
struct StoryArguments : StoryWalkCallback {
    // The frame and the stop word are reduced to whether they were passed at all: a frame counts
    // when it has a database, a stop word when its pointer is not null.
    struct Call {
        int32_t length;
        bool withFrame, withStop;
    };
    std::vector<Call> calls;
    // Filled in step with calls, so index i in both lists belongs to the same story and the length
    // handed over can be compared with that story's own total.
    std::vector<int32_t> totals;
    int32_t ProcessStory(ITextModel* story, int32_t*, int32_t* length, UIDRef frame, int16_t* stop) override {
        calls.push_back({*length, frame.GetDataBase() != nullptr, stop != nullptr});
        totals.push_back(story->TotalLength());
        return 0;
    }
};
// Counts visits by the size of withStop, each entry telling whether that visit came with a stop
// word.
struct FrameVisits : FrameWalkCallback {
    std::vector<bool> withStop;
    int32_t ProcessFrame(UIDRef&, int16_t* stop) override {
        withStop.push_back(stop != nullptr);
        return 0;
    }
};

TEST_F(UtilityCallbacks, TheItemTextWalkEntersGroupsAndPassesLengthFrameAndStopWordAsAsked) {
    // The walk is started on the group rather than on its frames, so the two stories, "ab" and
    // "cde", can be reached only if the walk goes into the group.
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "group", "items": [
          {"type": "frame", "content": "text", "bounds": [0, 0, 100, 100], "text": {"paragraphs": [{"runs": [{"text": "ab"}]}]}},
          {"type": "frame", "content": "text", "bounds": [0, 200, 100, 300], "text": {"paragraphs": [{"runs": [{"text": "cde"}]}]}}]}]}]})"}};
    const UIDRef group = doc.Item(0);
    const struct {
        // Decides whether the frame callback runs and whether it gets the stop word. The frame
        // callback is set in every row, so the zero visits of the kNothing row come from this
        // choice and not from a missing callback.
        ItemTextWalk::OnItem onItem;
        bool fullLength, passFrameAndStop;
        int16_t stopValue;
        bool stopTest;
        int32_t frames;
        bool frameStop;
        // It is 1 in the rows with fullLength false, where the end-of-story mark is left out:
        // "cde" has a total of 4 and is handed over as 3.
        int32_t less;  // subtracted from the total length
    } cases[] = {
        {ItemTextWalk::kFrameWithoutStop, true, false, 0, true, 2, false, 0},  // key change, search-and-replace
        {ItemTextWalk::kNothing, true, false, 0, true, 0, false, 0},           // toggle, trace
        {ItemTextWalk::kFrameWithoutStop, false, true, 0, false, 2, false, 1},  // resource check, parameters
        {ItemTextWalk::kFrameWithStop, false, true, 0, true, 2, true, 1},       // proof, optimise, report
        {ItemTextWalk::kFrameWithStop, false, true, 1, true, 0, true, 1},       // stopped: nothing
        {ItemTextWalk::kFrameWithStop, false, true, 1, false, 2, true, 1},      // no stop test: walked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        StoryArguments stories;
        FrameVisits frames;
        int16_t stop = c.stopValue;
        ItemTextWalk walk;
        walk.story = &stories;
        walk.frame = &frames;
        walk.onItem = c.onItem;
        walk.fullLength = c.fullLength;
        walk.passFrameAndStop = c.passFrameAndStop;
        walk.stopTest = c.stopTest;
        walk.stopWord = &stop;
        WalkItemText(group.GetDataBase(), group.GetUID(), walk);
        ASSERT_EQ(static_cast<int32_t>(frames.withStop.size()), c.frames);
        for (bool withStop : frames.withStop) EXPECT_EQ(withStop, c.frameStop);
        // Both conditions are needed to stop the walk. Row five has the stop word at 1 with the
        // test on and visits nothing; row six has the same stop word with the test off and still
        // visits both frames and both stories.
        const bool stopped = c.stopTest && c.stopValue == 1;
        ASSERT_EQ(stories.calls.size(), stopped ? 0u : 2u);
        for (std::size_t i = 0; i < stories.calls.size(); ++i) {
            // Tied to each story's own total, so the two stories of different length are checked
            // by the same expression. When the walk was stopped the list is empty and the loop
            // does not run.
            EXPECT_EQ(stories.calls[i].length, stories.totals[i] - c.less);
            EXPECT_EQ(stories.calls[i].withFrame, c.passFrameAndStop);
            EXPECT_EQ(stories.calls[i].withStop, c.passFrameAndStop);
        }
    }
}

// ---- link checks and counts --------------------------------------------------

TEST_F(UtilityCallbacks, CountsByExtractionRecordAreCaseSensitive) {
    UseData("k1,Paris,1\r\n");
    AddLink("Price", "city");
    AddLink("price", "zip");
    Open(u"AAAA BBBB CCCC DDDD");
    ASSERT_EQ(Tag(0, 4, "Price", "1"), 0);
    ASSERT_EQ(Tag(5, 4, "price", "2"), 0);
    ASSERT_EQ(Tag(10, 4, "price", "3"), 0);
    ASSERT_EQ(Tag(15, 4, "City", "4"), 0);
    PStr255 buffer = {0};
    int32_t count = 0;
    EXPECT_EQ(CountTextLinks(Document(), RecordFilter(buffer, "Price"), &count), 0);
    EXPECT_EQ(count, 1);
    count = 0;
    // A null filter means no restriction, so the links of all three records are counted together.
    EXPECT_EQ(CountTextLinks(Document(), nullptr, &count), 0);
    EXPECT_EQ(count, 4);

    // Frame links: the frame itself keyed to "price".
    void* block = datatagtest::LinkBlock("5", "price");
    // This call answers 1 on success, unlike the calls around it that answer 0. The mode has to be
    // the active one for the link to be found by the counts.
    ASSERT_EQ(SetItemAttachedData(frame_, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode), 1);
    count = 0;
    EXPECT_EQ(CountFrameLinks(Document(), RecordFilter(buffer, "Price"), &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(CountFrameLinks(Document(), RecordFilter(buffer, "price"), &count), 0);
    EXPECT_EQ(count, 1);

    // All links: one frame link and four text links.
    EXPECT_EQ(CountDocumentLinks(Document()), 5);
    // A link whose extraction record the definition lacks fails the count.
    ASSERT_EQ(Tag(15, 4, "Nowhere", "6"), 0);
    EXPECT_EQ(CountDocumentLinks(Document()), 0);
    EXPECT_EQ(CountDocumentLinks(nullptr), 0);
}

TEST_F(UtilityCallbacks, AnItemHasLinksOnlyWithALinkOfTheActiveModesOwnerWord) {
    UseData("k1,Paris,1\r\n");
    Open(u"XXXX YYYY");
    // Starts at 7, a value that is neither answer, so the first check proves that the flag is
    // written even when nothing is found.
    uint8_t found = 7;
    EXPECT_EQ(DocumentHasLinks(frame_, &found), 0);
    EXPECT_EQ(found, 0);
    TagWithWordOf(1, 0, 4);
    DocumentHasLinks(frame_, &found);
    EXPECT_EQ(found, 0) << "the only link carries the other mode's word";
    // The question is put to the document as well as to the frame, and both must agree before and
    // after this mode's own link is added at 5.
    DocumentHasLinks(doc_->Doc(), &found);
    EXPECT_EQ(found, 0);
    ASSERT_EQ(Tag(5, 4, "City"), 0);
    DocumentHasLinks(frame_, &found);
    EXPECT_EQ(found, 1) << "a text link counts";
    DocumentHasLinks(doc_->Doc(), &found);
    EXPECT_EQ(found, 1);
}

}  // namespace

// ---- frame lists and edits ---------------------------------------------------

namespace {

class FrameEdits : public TextPull {
protected:
    // Puts a frame link of the active mode on frame_: the record starts zeroed, gets key,
    // extraction record and lock byte, is encoded into a block and attached. Tests that want
    // another item linked point frame_ at it first.
    void LinkFrame(const std::string& key, const std::string& record, uint8_t locked = 0) {
        dbLinkRec link{};
        datatagtest::SetPStr(link.key, key);
        datatagtest::SetPStr(link.extractionRecord, record);
        link.lk = locked;
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        ASSERT_EQ(SetItemAttachedData(frame_, kItemLevel, kAttachedVarLink, block, GetPtrSize(block),
                                      MergeModuleMode),
                  1);
    }
    // Calls the callback directly on frame_, without the item walk. ProcessFrame takes the item by
    // non-const reference, so a copy is passed and frame_ keeps its value whatever the callback
    // does to it. A callback with a non-zero status is not run.
    template <class Callback>
    void Visit(Callback& callback) {
        ASSERT_EQ(callback.GetStatus(), 0);
        UIDRef item = frame_;
        int16_t stop = 0;
        callback.ProcessFrame(item, &stop);
    }
    // Looks the text up by key, so the expected proof text is put together from the string table
    // and does not repeat its wording in the test.
    static std::u16string Translated(const char* key) {
        return PMString(key, PMString::kTranslateDuringCall).UTF16();
    }
};

TEST_F(FrameEdits, TheThreadedFrameListHoldsAnItemOnceAndCanRemoveItsMark) {
    Open(u"text");
    // Eight zero bytes are enough here: the test is about whether the block is attached, not about
    // what it holds. It is stored with mode 0, and the checks below ask with the same mode.
    void* block = NewPtr(8);
    std::memset(block, 0, 8);
    ASSERT_EQ(SetItemAttachedData(frame_, kItemLevel, kAttachedThreadInfo, block, 8, 0), 1);
    UIDList frames(doc_->DB());
    {
        // The second argument chooses what happens to the mark: 0 leaves it on the item, 1 takes
        // it off. Visiting twice shows that an item already in the list is not added again.
        VNCVThreadedTextFramesCallback keep(&frames, 0, 0, PMString());
        Visit(keep);
        Visit(keep);
    }
    EXPECT_EQ(frames.Length(), 1);
    EXPECT_EQ(GetItemAttachedData(frame_, kItemLevel, kAttachedThreadInfo, nullptr, nullptr, 0), 1);
    VNCVThreadedTextFramesCallback remove(&frames, 1, 0, PMString());
    // The item is already listed from the first callback, yet its mark must still go: removal does
    // not depend on the item being newly added.
    Visit(remove);
    EXPECT_EQ(frames.Length(), 1);
    EXPECT_EQ(GetItemAttachedData(frame_, kItemLevel, kAttachedThreadInfo, nullptr, nullptr, 0), 0)
        << "the mark is gone";
}

TEST_F(FrameEdits, OptimisingKeepsTheFirstCharacterUnlessTheStoryIsShortOrTheLinkLocked) {
    UseData("k1,Paris,1\r\n");
    const struct {
        std::u16string text;
        uint8_t locked;
        std::u16string expected;
    } cases[] = {{u"Hello", 0, u"H"}, {u"Hi", 0, u"H"}, {u"X", 0, u"X"}, {u"Hello", 1, u"Hello"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(WideString(std::u16string_view(c.expected)).GetUTF8String());
        Open(c.text);
        LinkFrame("1", "City", c.locked);
        VNCVOptimizeTextFrameCallback optimise(0, 0, PMString(), 2);
        Visit(optimise);
        EXPECT_EQ(EngineStatus, 0);
        // Text() leaves the end-of-story mark out.
        EXPECT_EQ(Text(), c.expected);
    }
}

TEST_F(FrameEdits, TheProofTextNamesTheKeyOnlyWhenSeveralKeysAreInUseOrItIsNotOne) {
    UseData("k1,Paris,1\r\n");
    AddLink("Price", "city");
    const std::u16string left = Translated("0x1B9B00kVNCVLeftChevronStringKey");
    const std::u16string right = Translated("0x1B9B00kVNCVRightChevronStringKey");
    const std::u16string box = Translated("0x1B9B00kVNCVBoxTagProofStringKey");
    const struct {
        const char* key;
        int16_t several;
        // The key is added in brackets in two cases: "1" with several keys in use gives
        // "Price(1)", and "2" is named even when only one key is in use. Key "1" on its own gives
        // plain "Price".
        std::u16string shown;
    } cases[] = {{"1", 0, u"Price"}, {"1", 1, u"Price(1)"}, {"2", 0, u"Price(2)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "/" + std::to_string(c.several));
        Open(u"Hello");
        LinkFrame(c.key, "Price");
        // A global that the proof reads, so it has to be set before the callback visits the frame.
        // It is put back to 0 after the loop to keep later tests from seeing it.
        severalKeysInUse = c.several;
        VNCVProofFrameCallback proof(0, 0, PMString(), 2);
        Visit(proof);
        EXPECT_EQ(Text(), left + c.shown + right + box);
    }
    severalKeysInUse = 0;
}

}  // namespace

// ---- passes of the output run ------------------------------------------------

namespace {

// One entry per reported link. A link on a frame has no place in a text and arrives with start -1;
// a text link carries its position and length.
struct ReportedLink {
    std::string key;
    int32_t start, length;
    std::string page;
};
std::vector<ReportedLink> gReportedLinks;
// Installed as the report hook. It copies key and page into strings of its own, so an entry does
// not depend on the caller's buffers, and answers 0 so that the pass reports no error from it.
int16_t RecordReportEntry(const RecordDefinition*, const dbLinkRec& link, const UIDRef&, int32_t start,
                          int32_t length, const PStr255 page, int32_t) {
    gReportedLinks.push_back({datatagtest::PStr(link.key), start, length, datatagtest::PStr(page)});
    return 0;
}

class LinkPasses : public FrameEdits {
protected:
    // Entries from an earlier test are dropped before the hook is installed, and progress is
    // switched off for the passes.
    LinkPasses() {
        gReportedLinks.clear();
        VarLinkReportHook() = RecordReportEntry;
        AppPrefs().showProgress = 0;
    }
    // The hook and severalKeysInUse are global, so they are reset here and the next test does not
    // report into this list.
    ~LinkPasses() override {
        VarLinkReportHook() = nullptr;
        severalKeysInUse = 0;
    }
};

TEST_F(LinkPasses, TheReportPassesAddEachLinkOnceAndNoneWhileTheEngineHasAnError) {
    UseData("k1,Paris,1\r\n");
    Open(u"AAAA BBBB");
    ASSERT_EQ(Tag(0, 4, "City", "1"), 0);
    ASSERT_EQ(Tag(5, 4, "Zip", "2"), 0);
    LinkFrame("3", "City");
    const UIDRef document = doc_->Doc();
    // The only linked item is a text frame, so this pass reports nothing. The combined pass below
    // takes that same frame together with its text.
    ASSERT_EQ(VarLinkReportFramesPass(document), 0);
    EXPECT_TRUE(gReportedLinks.empty()) << "the frames pass takes the items that are no text frames";

    ASSERT_EQ(VarLinkReportFramesAndTextPass(document), 0);
    // The order matters to the checks that follow: the frame's own link "3" first, then the text
    // links "1" and "2" by position.
    ASSERT_EQ(gReportedLinks.size(), 3u) << "the text frame and its two text links";
    EXPECT_EQ(gReportedLinks[0].key, "3");
    EXPECT_EQ(gReportedLinks[0].start, -1);
    EXPECT_EQ(gReportedLinks[0].page, "1");
    EXPECT_EQ(gReportedLinks[1].key, "1");
    EXPECT_EQ(gReportedLinks[1].start, 0);
    EXPECT_EQ(gReportedLinks[1].length, 4);
    EXPECT_EQ(gReportedLinks[2].key, "2");

    gReportedLinks.clear();
    // Any later engine work would see this global error too, so it is set just for this pass and
    // cleared again at the end.
    EngineStatus = 5;
    VarLinkReportFramesAndTextPass(document);
    EXPECT_TRUE(gReportedLinks.empty());
    EngineStatus = 0;
}

TEST_F(LinkPasses, TheParameterGatheringCountsTheCloneItemsAndFillsTheKeySetTheProofReads) {
    UseData("k1,Paris,1\r\n");
    Open(u"Hello");
    LinkFrame("1", "City");
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_->Doc()));
    UIDList clones(doc_->DB());
    clones.Append(frame_.GetUID());
    // The merge state will point at a list that lives on this test's stack. The earlier pointer is
    // kept here and put back once the count has been read.
    UIDList* saved = MergeState.extraItemList;
    MergeState.extraItemList = &clones;
    ASSERT_EQ(GatherMergeParameters(document.get()), 0);
    EXPECT_EQ(MergeParameters().extraItems, 1);
    MergeState.extraItemList = saved;
    int32_t keys = 0;
    // Reads the key set the gathering has just filled. The one frame link has key "1", so one key
    // is expected.
    CheckSequenceTable(&keys);
    EXPECT_EQ(keys, 1);
}

// A link to the consecutive number, on a frame or in text, is what asks
// for the consecutive-numbering dialog before an output; a plain data link
// does not.
TEST_F(LinkPasses, AConsecutiveNumberLinkCallsForTheNumberingQuestion) {
    UseData("k1,Paris,1\r\n");
    // The record has to be in the definition before a link can name it, as a link to an unknown
    // record is an error to the link count.
    AddLink("_ConsecutiveNumber", "");
    struct Case {
        int line;
        // Each row sets a frame link or a text link, never both, so an answer of 1 can be traced
        // to the one place that holds the link.
        const char* frameLink;  // null: none
        const char* textLink;
        int32_t asked;
    } cases[] = {
        {__LINE__, "City", nullptr, 0},
        {__LINE__, "_ConsecutiveNumber", nullptr, 1},
        {__LINE__, nullptr, "_ConsecutiveNumber", 1},
        {__LINE__, nullptr, "City", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Open(u"AAAA BBBB");
        if (c.frameLink) LinkFrame("1", c.frameLink);
        if (c.textLink) ASSERT_EQ(Tag(0, 4, c.textLink, "1"), 0);
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_->Doc()));
        ASSERT_EQ(GatherMergeParameters(document.get()), 0);
        EXPECT_EQ(MergeParameters().preflightLinks, c.asked);
    }
}

TEST_F(LinkPasses, TheParameterWalkCountsActionFramesAndFlagsAnInlineItemNoFrameShows) {
    UseData("k1,Paris,1\r\n");
    Open(u"Hello");
    LinkFrame("1", "City");
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_->Doc()));
    ASSERT_EQ(GatherMergeParameters(document.get()), 0);
    EXPECT_EQ(MergeParameters().actionFrames, 0);
    ActionFrameAttrRec record;
    // One criterion and one action make up the record. The gathering before it gave 0, so the 1
    // found afterwards comes from this record alone.
    record.criteria.push_back({1, PMString(), 0});
    record.actions.push_back({1, PMString(), 0});
    ASSERT_EQ(SetActionFrameAttrRec(frame_, &record), 0);
    ASSERT_EQ(GatherMergeParameters(document.get()), 0);
    EXPECT_EQ(MergeParameters().actionFrames, 1);
    EXPECT_TRUE(QueuedActionFrames().empty()) << "counted, nothing left for the next merge";
    EXPECT_EQ(CountActionFramesOfDocument(document.get()), 1) << "so the output pass walks twice";
    EXPECT_EQ(MergeParameters().frameFlags[2], 0);

    // A linked inline item anchored in text its frame shows, then one in
    // text no frame shows.
    struct Case {
        int line;
        bool overset;
        uint8_t flag;
    } cases[] = {{__LINE__, false, 0}, {__LINE__, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::u16string text = u"Hello";
        if (c.overset)
            for (int i = 0; i < 80; ++i) text += u"\rmore lines of text that do not fit";
        Open(text, c.overset ? 40 : 300);
        InterfacePtr<IDocument> opened(InstantiateAs<IDocument>(doc_->Doc()));
        const UIDRef item = doc_->AddItem();
        InterfacePtr<ITextModel> model = Model();
        // In the overset case the anchor goes just before the end-of-story mark, behind the text
        // that fits. In the other case it goes to index 2, inside the visible "Hello".
        ASSERT_EQ(InsertItemAsInline(story_, c.overset ? model->TotalLength() - 1 : 2, item), 0);
        dbLinkRec link{};
        datatagtest::SetPStr(link.key, "2");
        datatagtest::SetPStr(link.extractionRecord, "City");
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        // The link is attached to the inline item and not to frame_, so LinkFrame does not serve
        // here. It is the only frame link in the document, which the count of 1 below confirms.
        ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode),
                  1);
        ASSERT_EQ(GatherMergeParameters(opened.get()), 0);
        EXPECT_EQ(MergeParameters().frameLinks, 1);
        EXPECT_EQ(MergeParameters().frameFlags[2], c.flag);
    }
}

}  // namespace

// ---- clean-up of frame links -------------------------------------------------

namespace {

class FrameCleanup : public FrameEdits {
protected:
    // The replacement settings are global. Going back to defaults keeps one test's rules from
    // changing the links of the next.
    ~FrameCleanup() override { PlaceholderReplacements() = ChangeKeysSettings{}; }
    // Passes null for block and length, so it asks only whether a link of the active mode is there
    // and gets no block back.
    bool Linked() const {
        return GetItemAttachedData(frame_, kItemLevel, kAttachedVarLink, nullptr, nullptr, MergeModuleMode) == 1;
    }
    // Answers "none" when the frame has no link, so a removed link and a changed key can be
    // checked with the same string comparison.
    std::string KeyOfFrame() const {
        void* block = nullptr;
        int32_t length = 0;
        if (GetItemAttachedData(frame_, kItemLevel, kAttachedVarLink, &block, &length, MergeModuleMode) != 1)
            return "none";
        dbLinkRec link{};
        DecodeVarLinkRecAndFree(block, true, &link, 0);
        return datatagtest::PStr(link.key);
    }
};

TEST_F(FrameCleanup, RemovingInformationHandsARuledItemToTheRulesModuleEvenWithoutLinkData) {
    Open(u"Hello");
    standin::ScriptedAnswer hasRule;
    hasRule.result = 0;  // the item carries rules
    ASSERT_TRUE(rules_->SetAnswer(2001, hasRule));
    // Drops the calls recorded while the document was set up, so the count of 2032 calls below
    // comes from the callback alone.
    rules_->ClearCalls();
    {
        VNCVRemoveInfoFrameCallback remove(0, 0, PMString());
        Visit(remove);
    }
    EXPECT_EQ(CallsOf(rules_.get(), 2032).size(), 1u) << "no link data, yet the rules are dropped";

    // A linked item loses its link and its rules.
    LinkFrame("1", "City");
    // Makes sure the link was really there, since otherwise the later check for a missing link
    // would pass without any removal.
    ASSERT_TRUE(Linked());
    rules_->ClearCalls();
    VNCVRemoveInfoFrameCallback remove(0, 0, PMString());
    Visit(remove);
    EXPECT_FALSE(Linked());
    EXPECT_EQ(CallsOf(rules_.get(), 2032).size(), 1u);
}

TEST_F(FrameCleanup, AKeyEmptiedBySearchAndReplaceRemovesTheLinkOnlyWhenAsked) {
    const struct {
        const char* replacement;
        uint8_t removeEmpty;
        // The key expected afterwards, starting from "A1". "B7" replaces it; an empty replacement
        // leaves "A1" in place with removeEmpty 0, and takes the whole link away with removeEmpty
        // 1.
        std::string key;
    } cases[] = {{"B7", 0, "B7"}, {"", 0, "A1"}, {"", 1, "none"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.replacement) + "/" + std::to_string(c.removeEmpty));
        Open(u"Hello");
        LinkFrame("A1", "City");
        ChangeKeysSettings settings;
        settings.rules[kChangeKey].on = 1;
        // The pattern matches the whole key, as the first row shows: "A1" becomes "B7" with
        // nothing left of the old key.
        datatagtest::SetPStr(settings.rules[kChangeKey].pattern, "*");
        settings.rules[kChangeKey].operation = 1;
        datatagtest::SetPStr(settings.rules[kChangeKey].text, c.replacement);
        settings.removeEmptyLinks = c.removeEmpty;
        PlaceholderReplacements() = settings;
        VNCVSrchRplcPhFrameCallback replace(0, 0, PMString());
        Visit(replace);
        EXPECT_EQ(KeyOfFrame(), c.key);
    }
}

}  // namespace

namespace {

TEST_F(FrameEdits, AnItemThatIsNoTextFrameGetsAProofMarker) {
    UseData("k1,Paris,1\r\n");
    doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "graphic", "bounds": [0, 0, 100, 100]}]}]})"});
    // LinkFrame and Visit work on frame_, so it has to follow the document that was just replaced.
    frame_ = doc_->Item(0);
    LinkFrame("1", "City");
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame_));
    ASSERT_TRUE(node);
    // Starting from no children, the count of 1 after the proof can only be the marker.
    ASSERT_EQ(node->GetChildCount(), 0);
    VNCVProofFrameCallback proof(0, 0, PMString(), 2);
    Visit(proof);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(node->GetChildCount(), 1) << "the marker picture is pasted into the frame";
}

TEST_F(FrameEdits, AnItemInsideAFrameHasASplineParent) {
    UseData("k1,Paris,1\r\n");
    doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "graphic", "bounds": [0, 0, 100, 100], "items": [
          {"type": "image", "bounds": [0, 0, 10, 10], "file": "/nonexistent/gone.png"}]}]}]})"});
    const UIDRef outer = doc_->Item(0);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(outer));
    // The image file does not exist, yet the item must still be in the frame as its child, since
    // the rest of the test works on it.
    ASSERT_TRUE(node && node->GetChildCount() == 1);
    const UIDRef inner(doc_->DB(), node->GetChildUID(0));
    // The image's parent is the frame, a spline item; the frame itself sits directly on the spread
    // and so has no such parent.
    EXPECT_TRUE(IsParentSplineItem(inner));
    EXPECT_FALSE(IsParentSplineItem(outer));
    // The parameter callback flags a linked item inside a frame.
    for (const UIDRef& linked : {inner, outer}) {
        SCOPED_TRACE(linked == inner);
        frame_ = linked;
        LinkFrame("1", "City");
        // A new tally for each item, declared before the callback that holds a pointer to it. Each
        // link count is therefore 1, and the nested flag of the inner item cannot carry over to
        // the outer one.
        LinkParameterTally tally;
        VNCVGetCvFrameParamsCallback parameters(0, PMString(), 2, &tally);
        Visit(parameters);
        EXPECT_EQ(tally.linkCount, 1);
        EXPECT_EQ(tally.nestedInFrameFlag, linked == inner ? 1 : 0);
    }
}

}  // namespace
