// Quadrix's selection suites over the host's selection, and the selected
// bar-code frame found from a layout or a text selection.
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>

#include "CmdUtils.h"
#include "IActiveContext.h"
#include "IIntegratorTarget.h"
#include "ISelectionExtension.h"
#include "Implements.h"
#include "DocumentFixture.h"
#include "ICommand.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ITableUtils.h"
#include "InterfacePtr.h"
#include "QDXMIDs.h"
#include "QuadrixTestSupport.h"
#include "SessionHelpers.h"
#include "suites/QDXMSuites.h"
#include "suites/SelectedBarcodeFrame.h"
#include "tags/FrameBarcodeDefinition.h"

namespace {

// A host and a one-page document with three frames: item 0 is text ("hello world"), item 1 is
// graphic and item 2 is text ("second"). The host is declared before the document, so it is up
// when the document is built and is destroyed after it.
class BarcodeSuites : public ::testing::Test {
protected:
    BarcodeSuites()
        : host_(quadrixtest::LinkedQuadrix()),
          doc_(hosttest::DocumentFixture::Description{
              R"({"format": "corvane-layout", "version": 1,
                  "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1},
                  "layers": [{"name": "Layer 1"}],
                  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
                    {"type": "frame", "content": "text", "bounds": [100, 100, 300, 200],
                     "text": {"paragraphs": [{"runs": [{"text": "hello world"}]}]}},
                    {"type": "frame", "content": "graphic", "bounds": [100, 300, 300, 400]},
                    {"type": "frame", "content": "text", "bounds": [100, 500, 300, 600],
                     "text": {"paragraphs": [{"runs": [{"text": "second"}]}]}}]}]})"}) {}

    // Goes from the frame to its first child, which carries the text frame interface, and from
    // there to the text model. A frame without a child, or whose child holds no text, gives the
    // null reference.
    UIDRef StoryOf(const UIDRef& frame) const {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
        if (!node || node->GetChildCount() == 0) return UIDRef::gNull;
        InterfacePtr<IMultiColumnTextFrame> text(
            InstantiateAs<IMultiColumnTextFrame>(UIDRef(doc_.DB(), node->GetChildUID(0))));
        return text ? UIDRef(doc_.DB(), text->GetTextModelUID()) : UIDRef::gNull;
    }
    template <class Suite>
    static InterfacePtr<Suite> SuiteOf() {
        // The pointer is empty when the current selection offers no such suite, which is what the
        // tests check before they select anything.
        return InterfacePtr<Suite>(QueryQDXMSelectionSuite<Suite>());
    }

    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
    InterfacePtr<ISelectionUtils> utils_ = hosttest::Session<ISelectionUtils>();
};

}  // namespace

TEST_F(BarcodeSuites, TheTextSuiteReadsAndSetsTheTextSelection) {
    EXPECT_FALSE(SuiteOf<IQDXMSuiteText>());
    const UIDRef story = StoryOf(doc_.Item(0));
    ASSERT_TRUE(story.ExistsInDB());
    // Three characters from position 6 of "hello world" are "wor".
    ASSERT_TRUE(utils_->SelectTextRange(story, 6, 3));
    InterfacePtr<IQDXMSuiteText> text = SuiteOf<IQDXMSuiteText>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->HasTextTarget());
    // Starts at values that no valid selection has, so outputs left unset would fail the checks
    // below.
    int32_t start = -1, length = -1;
    UIDRef read;
    EXPECT_EQ(text->GetTextSelection(start, length, read), 0);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(read, story);
    EXPECT_FALSE(text->TextHoldsTable());

    struct Case {
        int32_t start, length, wantStart, wantLength;
    };
    // Clipped to the story's text ("hello world" before its final mark).
    for (const Case& c : {Case{0, 0, 0, 0}, Case{2, 4, 2, 4}, Case{9, 50, 9, 2}, Case{-3, 2, 0, 2}}) {
        // The text has 11 characters. A start of 9 with a length of 50 is cut at 11, which leaves
        // 2. A start of -3 is raised to 0 while the length of 2 is kept, so the result is 0 and 2
        // rather than an empty range. The call reports success in the clipped cases too.
        EXPECT_EQ(text->SelectText(c.start, c.length, false), 0);
        // Reads the selection back through the suite, since SelectText itself returns no clipped
        // range.
        text->GetTextSelection(start, length, read);
        EXPECT_EQ(start, c.wantStart) << c.start << "+" << c.length;
        EXPECT_EQ(length, c.wantLength) << c.start << "+" << c.length;
    }
}

TEST_F(BarcodeSuites, TheFrameSuiteGivesTheSelectedFrames) {
    EXPECT_FALSE(SuiteOf<IQDXMSuiteFrame>());
    UIDList items(doc_.DB());
    items.Append(doc_.Item(0).GetUID());
    items.Append(doc_.Item(1).GetUID());
    // Replaces whatever was selected. The list order, item 0 before item 1, is the order expected
    // back from the suite.
    ASSERT_TRUE(utils_->SelectPageItems(items, ISelectionUtils::kReplace, 0, 0));
    InterfacePtr<IQDXMSuiteFrame> frames = SuiteOf<IQDXMSuiteFrame>();
    ASSERT_TRUE(frames);
    UIDList selected;
    EXPECT_EQ(frames->GetSelectedFrames(selected, false), 0);
    // Has to hold before the two entries are read by index.
    ASSERT_EQ(selected.Length(), 2);
    EXPECT_EQ(selected.GetRef(0), doc_.Item(0));
    EXPECT_EQ(selected.GetRef(1), doc_.Item(1));
}

TEST_F(BarcodeSuites, TheSelectedBarcodeFrameFromALayoutSelection) {
    UIDRef frame;
    int16_t table = 0;
    // With nothing selected there is no frame to give, and the function says so by returning
    // false.
    EXPECT_FALSE(GetSelectedBarcodeFrame(&frame, &table));
    ASSERT_TRUE(utils_->SelectPageItems(UIDList(doc_.Item(2)), ISelectionUtils::kReplace, 0, 0));
    EXPECT_TRUE(GetSelectedBarcodeFrame(&frame, &table));
    EXPECT_EQ(frame, doc_.Item(2));
    EXPECT_EQ(table, 0);
    // A graphic frame is no text frame; two frames are not one.
    ASSERT_TRUE(utils_->SelectPageItems(UIDList(doc_.Item(1)), ISelectionUtils::kReplace, 0, 0));
    EXPECT_FALSE(GetSelectedBarcodeFrame(&frame, &table));
    // The variable still held item 2 from the successful call, so this shows that a failed call
    // clears the frame instead of leaving the old one for the caller to use.
    EXPECT_FALSE(frame.ExistsInDB());
    // Adds to the selection instead of replacing it: the graphic item 1 stays selected and text
    // item 0 joins it, which makes two frames.
    ASSERT_TRUE(utils_->SelectPageItems(UIDList(doc_.Item(0)), ISelectionUtils::kAdd, 0, 0));
    EXPECT_FALSE(GetSelectedBarcodeFrame(&frame, &table));
}

TEST_F(BarcodeSuites, TheSelectedBarcodeFrameFromATextSelectionAndItsTable) {
    const UIDRef story = StoryOf(doc_.Item(0));
    ASSERT_TRUE(utils_->SelectTextRange(story, 1, 2));
    UIDRef frame;
    int16_t table = 0;
    EXPECT_TRUE(GetSelectedBarcodeFrame(&frame, &table));
    // The selection is in the text, yet the result is the frame that shows it, the same reference
    // that StoryOf started from.
    EXPECT_EQ(frame, doc_.Item(0));
    EXPECT_EQ(table, 0);

    InterfacePtr<ITableUtils> tables = hosttest::Session<ITableUtils>();
    InterfacePtr<ICommand> newTable(tables->BuildNewTableCmd(story, 5, 2, 2, {}));
    ASSERT_TRUE(newTable);
    // Building the command doesn't change the story; the table exists once the command has been
    // processed.
    ASSERT_EQ(CmdUtils::ProcessCommand(newTable), 0);
    // Covers positions 4 and 5, and so takes in position 5, where the table was put. The same
    // frame is found as before, but the table result goes from 0 to 1.
    ASSERT_TRUE(utils_->SelectTextRange(story, 4, 2));
    EXPECT_TRUE(GetSelectedBarcodeFrame(&frame, &table));
    EXPECT_EQ(frame, doc_.Item(0));
    EXPECT_EQ(table, 1);
}

namespace {

// One broadcast of changed data, as the host hands it to extensions.
class TagChangeMessage : public Implements<ISelectionMessage> {
public:
    // Keeps its own copy of the item list, so the pointer that GetChangedItems returns stays valid
    // as long as the message does. The data list gets exactly one entry, which is why ConcernsData
    // can look at the first element without a check.
    TagChangeMessage(const UIDList& items, PMIID data) : items_(items), data_{data} {}
    MessageID GetMessageID() const override { return kSelectionAttributeChangedMessage; }
    const UIDList* GetChangedItems() const override { return &items_; }
    int32_t GetChangeKind() const override { return 2; }
    bool ConcernsData(PMIID data) const override { return data == data_[0]; }
    const std::vector<PMIID>& GetChangedData() const override { return data_; }
    // A suite reported twice is stored once.
    void AddChangedSuite(PMIID suite) override {
        if (!WasSuiteChanged(suite)) suites_.push_back(suite);
    }
    // The list starts empty, so this is true just for suites that a receiver has added to this
    // message.
    bool WasSuiteChanged(PMIID suite) const override {
        return std::find(suites_.begin(), suites_.end(), suite) != suites_.end();
    }
    const std::vector<PMIID>& GetChangedSuites() const override { return suites_; }

private:
    UIDList items_;
    std::vector<PMIID> data_;
    std::vector<PMIID> suites_;
};

}  // namespace

// Calls the layout part's selection extension directly with hand-made messages and looks at which
// suites it marks as changed. The way there is from the active context to its selection manager,
// then to the integrator, and from that to the part behind the layout target.
TEST_F(BarcodeSuites, AChangedTagOfASelectedFrameChangesTheFrameSuite) {
    ASSERT_TRUE(utils_->SelectPageItems(UIDList(doc_.Item(0)), ISelectionUtils::kReplace, 0, 0));
    InterfacePtr<IActiveContext> context = hosttest::Session<IActiveContext>();
    InterfacePtr<ISelectionManager> selection(context->QueryContextSelection());
    InterfacePtr<IIntegratorTarget> integrator(selection, IID_IINTEGRATORTARGET);
    ASSERT_TRUE(integrator);
    // One part is expected, and the assertion after this guards the access to the first element.
    const auto parts = integrator->GetTarget(IID_ILAYOUTTARGET);
    ASSERT_EQ(parts.size(), 1u);
    InterfacePtr<ISelectionExtension> extension(parts[0], IID_ISELECTIONEXTENSION);
    ASSERT_TRUE(extension);
    // The extension asks to be told about the frame tag data and nothing else.
    EXPECT_EQ(extension->CreateObserverProtocolCollection(), std::vector<PMIID>{IID_IQDXMFRAMETAGDATA});
    struct Case {
        UIDRef item;
        PMIID data;
        bool changed;
    };
    // The frame suite counts as changed when both conditions hold: the item is selected and the
    // data is the frame tag. The second case fails on the item, the third on the data.
    for (const Case& c : {Case{doc_.Item(0), IID_IQDXMFRAMETAGDATA, true}, Case{doc_.Item(1), IID_IQDXMFRAMETAGDATA, false},
                          Case{doc_.Item(0), PMIID{0x1B9D01}, false}}) {
        // A new message for each case, because the suites marked in one would otherwise still be
        // there in the next.
        TagChangeMessage message(UIDList(c.item), c.data);
        extension->SelectionAttributeChanged(&message, kSelectionAttributeChangedMessage);
        EXPECT_EQ(message.WasSuiteChanged(IID_IQDXMSUITEFRAME), c.changed);
    }
}
