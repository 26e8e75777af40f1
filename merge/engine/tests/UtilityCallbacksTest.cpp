// What the utility callbacks share and the link checks and counts built on
// them: the three ways of opening a link run, progress only when asked for,
// the item-text walk's arguments, counts by extraction record, and the
// link-presence check over frames and text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IDialogMgr.h"
#include "IDocument.h"
#include "ITextAttributeUtils.h"
#include "TextPullSupport.h"
#include "UIDList.h"
#include "dialogs/VNCVDialogIDs.h"
#include "docops/text/TextRanges.h"
#include "engine/run/prepare/MergeParameterCallbacks.h"
#include "engine/run/prepare/MergeParameters.h"
#include "engine/walk/LinkCheckCallbacks.h"
#include "engine/walk/VNCVUtilityCallbacks.h"
#include "links/AttachedData.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "memory/Pointers.h"

namespace {

using pulltest::TextPull;

// Opens runs by one of the three answers and lists the runs it was handed.
class ProbeStory : public VNCVUtilityStoryCallback {
public:
    ProbeStory(TextLinkTest how, int16_t progress = 0)
        : VNCVUtilityStoryCallback(progress, 10, PMString("Probe", PMString::kNoTranslate), false), test(how) {}
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override {
        return OpenTextLink(story, attribute, test);
    }
    int32_t ProcessTextLink(ITextModel*) override {
        runs.push_back(std::to_string(linkStart) + "+" + std::to_string(linkLength));
        position = linkStart + linkLength;
        return 0;
    }
    TextLinkTest test;
    std::vector<std::string> runs;
};

bool ProgressOpen() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return mgr && mgr->FindOpenDialog(kVNCVPlugInID, kProgressDialogRsrcID) != nullptr;
}

PStr255* Filter(PStr255& buffer, const std::string& text) {
    buffer[0] = static_cast<uint8_t>(text.size());
    std::memcpy(buffer + 1, text.data(), text.size());
    return &buffer;
}

class UtilityCallbacks : public TextPull {
protected:
    std::vector<std::string> Runs(TextLinkTest how) {
        ProbeStory probe(how);
        EXPECT_EQ(probe.GetStatus(), 0);
        InterfacePtr<ITextModel> model = Model();
        int32_t start = 0, length = model->TotalLength() - 1;
        int16_t stop = 0;
        probe.ProcessStory(model.get(), &start, &length, frame_, &stop);
        return probe.runs;
    }
    // Tags [start, start + length) with an attribute of the active mode's
    // class whose owner word is the one of `wordMode`.
    void TagWithWordOf(int16_t wordMode, int32_t start, int32_t length) {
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
        ASSERT_EQ(hosttest::Process(utils->BuildApplyAttributesCmd(story_, start, length, list)), 0);
    }
    IDocument* Document() const {
        static InterfacePtr<IDocument> held;
        held = InterfacePtr<IDocument>(InstantiateAs<IDocument>(doc_->Doc()));
        return held.get();
    }
};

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

TEST_F(UtilityCallbacks, StrictRefusesAThreadsLastCharacterAndARunHoldingAnAnchoredFrameWhichPlainTakes) {
    UseData("k1,Paris,1\r\n");
    // A run on only the story thread's final character, and one on two.
    const struct {
        int32_t start, length;
        std::vector<std::string> strict, plain;
    } ends[] = {{4, 1, {}, {"4+1"}}, {3, 2, {"3+2"}, {"3+2"}}};
    for (const auto& c : ends) {
        SCOPED_TRACE(c.length);
        Open(u"ABCD");  // the thread ends after the end-of-story mark at 4
        TagWithWordOf(MergeModuleMode, c.start, c.length);  // reaches the end mark too
        ProbeStory strict(TextLinkTest::kStrict), plain(TextLinkTest::kPlain);
        for (ProbeStory* probe : {&strict, &plain}) {
            InterfacePtr<ITextModel> model = Model();
            int32_t start = 0, length = model->TotalLength();
            int16_t stop = 0;
            probe->ProcessStory(model.get(), &start, &length, frame_, &stop);
        }
        EXPECT_EQ(strict.runs, c.strict);
        EXPECT_EQ(plain.runs, c.plain);
    }

    Open(u"AB CD");
    UIDRef inlineFrame = datatagtest::NewTextFrame(doc_->DB());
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
            ProbeStory probe(TextLinkTest::kPlain, progress);
            EXPECT_EQ(ProgressOpen(), progress != 0) << "at construction";
            InterfacePtr<ITextModel> model = Model();
            int32_t start = 0, length = model->TotalLength() - 1;
            int16_t stop = 0;
            probe.ProcessStory(model.get(), &start, &length, frame_, &stop);
            EXPECT_EQ(ProgressOpen(), progress != 0) << "during the walk";
            int16_t code = 7;
            PStr255 text = {3, 'a', 'b', 'c'};
            probe.GetResultText(&code, text);
            EXPECT_EQ(code, 0);
            EXPECT_EQ(text[0], 0);
        }
        EXPECT_FALSE(ProgressOpen()) << "after destruction";
    }
    // Without a record definition in use, a callback that needs one is unusable.
    ResetDefinitions();
    struct NeedsDefinition : VNCVUtilityStoryCallback {
        NeedsDefinition() : VNCVUtilityStoryCallback(0, 0, PMString(), true) {}
    } unusable;
    EXPECT_EQ(unusable.GetStatus(), 1);
}

// Records what the item walk hands a story callback.
struct StoryArguments : StoryWalkCallback {
    struct Call {
        int32_t length;
        bool withFrame, withStop;
    };
    std::vector<Call> calls;
    std::vector<int32_t> totals;
    int32_t ProcessStory(ITextModel* story, int32_t*, int32_t* length, UIDRef frame, int16_t* stop) override {
        calls.push_back({*length, frame.GetDataBase() != nullptr, stop != nullptr});
        totals.push_back(story->TotalLength());
        return 0;
    }
};
struct FrameVisits : FrameWalkCallback {
    std::vector<bool> withStop;
    int32_t ProcessFrame(UIDRef&, int16_t* stop) override {
        withStop.push_back(stop != nullptr);
        return 0;
    }
};

TEST_F(UtilityCallbacks, TheItemTextWalkEntersGroupsAndPassesLengthFrameAndStopWordAsAsked) {
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "group", "items": [
          {"type": "frame", "content": "text", "bounds": [0, 0, 100, 100], "text": {"paragraphs": [{"runs": [{"text": "ab"}]}]}},
          {"type": "frame", "content": "text", "bounds": [0, 200, 100, 300], "text": {"paragraphs": [{"runs": [{"text": "cde"}]}]}}]}]}]})"}};
    const UIDRef group = doc.Item(0);
    const struct {
        ItemTextWalk::OnItem onItem;
        bool fullLength, passFrameAndStop;
        int16_t stopValue;
        bool stopTest;
        int32_t frames;
        bool frameStop;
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
        const bool stopped = c.stopTest && c.stopValue == 1;
        ASSERT_EQ(stories.calls.size(), stopped ? 0u : 2u);
        for (std::size_t i = 0; i < stories.calls.size(); ++i) {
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
    EXPECT_EQ(CountTextLinks(Document(), Filter(buffer, "Price"), &count), 0);
    EXPECT_EQ(count, 1);
    count = 0;
    EXPECT_EQ(CountTextLinks(Document(), nullptr, &count), 0);
    EXPECT_EQ(count, 4);

    // Frame links: the frame itself keyed to "price".
    void* block = datatagtest::LinkBlock("5", "price");
    ASSERT_EQ(SetItemAttachedData(frame_, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode), 1);
    count = 0;
    EXPECT_EQ(CountFrameLinks(Document(), Filter(buffer, "Price"), &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(CountFrameLinks(Document(), Filter(buffer, "price"), &count), 0);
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
    uint8_t found = 7;
    EXPECT_EQ(DocumentHasLinks(frame_, &found), 0);
    EXPECT_EQ(found, 0);
    TagWithWordOf(1, 0, 4);
    DocumentHasLinks(frame_, &found);
    EXPECT_EQ(found, 0) << "the only link carries the other mode's word";
    DocumentHasLinks(doc_->Doc(), &found);
    EXPECT_EQ(found, 0);
    ASSERT_EQ(Tag(5, 4, "City"), 0);
    DocumentHasLinks(frame_, &found);
    EXPECT_EQ(found, 1) << "a text link counts";
    DocumentHasLinks(doc_->Doc(), &found);
    EXPECT_EQ(found, 1);
}

}  // namespace
