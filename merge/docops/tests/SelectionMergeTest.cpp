// Merging the current record into what is selected, through the suites as
// the menu reaches them, with a real record definition and data file.
#include "ICommandProcessor.h"
#include "SuiteTestSupport.h"
#include "IComposition.h"
#include "ISelectionUtils.h"
#include "ITableUtils.h"
#include "docops/suites/IVNCVSuiteTable.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "docops/suites/SelectedItemPull.h"
#include "IHierarchy.h"
#include "links/AttachedData.h"
#include "links/VarLinkRec.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"
#include "docops/suites/IVNCVSuiteText.h"
#include "engine/tests/TextPullSupport.h"

namespace pulltest {
namespace {

using hosttest::Session;

using suitetest::SelectionSuite;

// Starts from "XXXX and YY" with City on characters 0 to 3 and Zip on 9 and 10. The first record,
// Paris and 75, is the current one, so a whole merge reads "Paris and 75".
class SelectionMerge : public TextPull {
protected:
    void SetUp() override {
        UseData("k1,Paris,75\r\nk2,Rome,20\r\n");
        Open(u"XXXX and YY");
        ASSERT_EQ(Tag(0, 4, "City"), 0);
        ASSERT_EQ(Tag(9, 2, "Zip"), 0);
    }
    // Drops the selection while the document it points into is still open; the fixture's members
    // are destroyed only after this.
    void TearDown() override { Session<ISelectionUtils>()->DeselectAll(); }
    int32_t UndoSteps() { return Session<ICommandProcessor>()->GetUndoStepCount(doc_->DB()); }
};

// Two tags change, yet the step count may rise by one only, and the single Undo at the end must
// bring back both placeholders.
TEST_F(SelectionMerge, SelectedFramesTakeTheCurrentRecordInOneUndoStep) {
    ASSERT_TRUE(Session<ISelectionUtils>()->SelectPageItems(UIDList(frame_), ISelectionUtils::kReplace, 0, 0));
    InterfacePtr<IVNCVSuiteFrame> suite = SelectionSuite<IVNCVSuiteFrame>();
    ASSERT_TRUE(suite);
    const int32_t steps = UndoSteps();
    EXPECT_EQ(suite->MergeFrames(UIDList(frame_), 1, 0), 0);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(Utf8(), "Paris and 75");
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(MergeState.firstOnTracker, nullptr);
    // The non-zero status must come back before any work is done. Had this call added an undo
    // step, the Undo below would take back that step and the text would still read "Paris and 75".
    EXPECT_EQ(suite->MergeFrames(UIDList(frame_), 1, 4), 4) << "a status is passed on";
    ASSERT_TRUE(Session<ICommandProcessor>()->Undo(doc_->DB()));
    EXPECT_EQ(Utf8(), "XXXX and YY");
}

// The caret at 2 lies inside the tag 0+4, so the merge widens to the whole tag and leaves "YY"
// alone. The third argument 1 asks for the result to be selected, which gives 0+5 for "Paris";
// position 6 afterwards is the "a" of "and", outside both tags.
TEST_F(SelectionMerge, ACaretInATagMergesThatTagAlone) {
    ASSERT_TRUE(Session<ISelectionUtils>()->SelectTextRange(story_, 2, 0));
    InterfacePtr<IVNCVSuiteText> suite = SelectionSuite<IVNCVSuiteText>();
    ASSERT_TRUE(suite);
    EXPECT_EQ(suite->MergeTextRange(2, 0, 1, 0), 0);
    EXPECT_EQ(Utf8(), "Paris and YY");
    int32_t start = -1, length = -1;
    UIDRef focused;
    suite->GetTextFocus(start, length, focused);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 5) << "the merged tag is selected";
    // A caret on no tag merges nothing.
    EXPECT_EQ(suite->MergeTextRange(6, 0, 0, 0), 0);
    EXPECT_EQ(Utf8(), "Paris and YY");
}

TEST_F(SelectionMerge, EverySelectedCellTakesTheCurrentRecord) {
    InterfacePtr<ITableUtils> tables = Session<ITableUtils>();
    // Position 11 is the end of the 11 characters of "XXXX and YY", so the table of one row and
    // three columns follows the text and the two tags in front keep their places.
    InterfacePtr<ICommand> cmd(tables->BuildNewTableCmd(story_, 11, 1, 3, {}));
    ASSERT_TRUE(cmd);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    const UIDRef table = cmd->GetItemList().GetRef(0);
    // Looks the position up anew at each call, because text put into one cell shifts the cells
    // behind it. A start kept from before the merge would be one too small for column 2 once
    // "XXXX" has become "Paris".
    const auto cellStart = [&](int32_t column) {
        UIDRef cellStory;
        int32_t start = -1, length = 0;
        tables->GetCellTextRange(table, 0, column, true, &cellStory, &start, &length);
        return start;
    };
    // Two linked cells and an empty one between them.
    for (const int32_t column : {2, 0}) {
        ASSERT_EQ(datatagtest::Insert(story_, cellStart(column), u"XXXX"), 0);
        ASSERT_EQ(Tag(cellStart(column), 4, column == 0 ? "City" : "Zip"), 0);
    }
    ASSERT_TRUE(Session<ISelectionUtils>()->SelectTableArea(table, GridArea(0, 0, 1, 3), ISelectionUtils::kReplace, 0,
                                                            0));
    InterfacePtr<IVNCVSuiteTable> suite = SelectionSuite<IVNCVSuiteTable>();
    ASSERT_TRUE(suite);
    const int32_t steps = UndoSteps();
    // The lower and right bounds of an area are exclusive: rows 0 to 1 and columns 0 to 3 mean the
    // three cells of row 0, with the untagged middle one passed through.
    EXPECT_EQ(suite->MergeTableCells(GridArea(0, 0, 1, 3), 1, 0), 0);
    EXPECT_EQ(EngineStatus, 0);
    const std::u16string text = Text();
    EXPECT_EQ(text.substr(cellStart(0), 5), u"Paris");
    EXPECT_EQ(text.substr(cellStart(2), 2), u"75");
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(MergeState.firstOnTracker, nullptr);
}

TEST_F(SelectionMerge, AFrameThePullEmptiedHasItsDocumentRecomposed) {
    // The link is removed where its field is empty: the frame is left
    // without text, which the document's composition must show.
    UseData("k1,,75\r\n");
    // The record's city is empty ("k1,,75"), so this definition takes the removal path and the
    // whole text "XXXX" goes, not just its wording.
    AddLink("Empty", "city", [](ExtractionRecord& r) { r.nodata = 2; });
    Open(u"XXXX");
    ASSERT_EQ(Tag(0, 4, "Empty"), 0);
    InterfacePtr<IComposition> composition(InstantiateAs<IComposition>(UIDRef(doc_->DB(), doc_->DB()->GetRootUID())));
    ASSERT_TRUE(composition);
    ASSERT_TRUE(Session<ISelectionUtils>()->SelectPageItems(UIDList(frame_), ISelectionUtils::kReplace, 0, 0));
    InterfacePtr<IVNCVSuiteFrame> suite = SelectionSuite<IVNCVSuiteFrame>();
    ASSERT_TRUE(suite);
    // Marks the composition as damaged from the start, and the next line proves it took. Without
    // that, the -1 expected at the end could be the value from before the merge and would show
    // nothing.
    composition->ResetDamage(0);
    ASSERT_GE(composition->GetDamageStart(), 0);
    EXPECT_EQ(suite->MergeFrames(UIDList(frame_), 0, 0), 0);
    EXPECT_EQ(Utf8(), "");
    EXPECT_EQ(MergeState.recomposeFlag, 0) << "the flag is the merge's, cleared once used";
    EXPECT_EQ(composition->GetDamageStart(), -1) << "recomposed";
}

// One selected item and everything inside it: a group's text frame takes
// the record through its story's data tags and its empty frame through its
// frame link; a text column alone takes it through its story.
TEST_F(SelectionMerge, PullSelectedItemPullsAGroupsItemsAndATextColumnsStory) {
    doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1,
      "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1},
      "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [{"type": "group", "items": [
        {"type": "frame", "content": "text", "bounds": [10, 10, 300, 100],
         "text": {"paragraphs": [{"runs": [{"text": "XXXX and YY"}]}]}},
        {"type": "frame", "content": "none", "bounds": [10, 200, 300, 250]}]}]}]})"});
    // This document was not set up by Open, so frame_ and story_ are pointed at the group's first
    // child by hand; Tag and Utf8 below take no story and rely on the fixture's own.
    const UIDRef group = doc_->Item(0);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(group));
    ASSERT_TRUE(node);
    ASSERT_EQ(node->GetChildCount(), 2);
    frame_ = UIDRef(doc_->DB(), node->GetChildUID(0));
    story_ = datatagtest::StoryOfFrame(frame_);
    const UIDRef empty(doc_->DB(), node->GetChildUID(1));
    ASSERT_EQ(Tag(0, 4, "City"), 0);
    ASSERT_EQ(Tag(9, 2, "Zip"), 0);
    dbLinkRec link{};
    datatagtest::SetPStr(link.extractionRecord, "City");
    void* block = nullptr;
    ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
    // Answers 1 for success, unlike the calls around it, which answer 0. The link sits on the
    // frame itself because a frame without content has no story to tag.
    ASSERT_EQ(SetItemAttachedData(empty, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode), 1);

    SelectedItemPull pull(0, 1);
    ASSERT_EQ(pull.GetStatus(), 0);
    EXPECT_EQ(pull.PullSelectedItem(group), 0);
    EXPECT_EQ(Utf8(), "Paris and 75");
    // Looked up only after the pull, since the story does not exist before it: the frame was made
    // with content "none".
    const UIDRef emptyStory = datatagtest::StoryOfFrame(empty);
    ASSERT_TRUE(emptyStory.ExistsInDB()) << "the empty frame was not pulled into";
    EXPECT_EQ(datatagtest::Text(emptyStory), u"Paris");
    EXPECT_EQ(EngineStatus, 0);

    Open(u"XXXX and YY");
    // Characters 5 to 7 are "and", so the pull gives "XXXX Paris YY" and shows that the text
    // outside the tag is kept.
    ASSERT_EQ(Tag(5, 3, "City"), 0);
    InterfacePtr<IHierarchy> frame(InstantiateAs<IHierarchy>(frame_));
    ASSERT_TRUE(frame && frame->GetChildCount() == 1);
    SelectedItemPull columnPull(0, 1);
    // The frame's only child, its text column, is passed without the frame, so the item itself
    // carries no frame link and the text is reached through the column's story.
    EXPECT_EQ(columnPull.PullSelectedItem(UIDRef(doc_->DB(), frame->GetChildUID(0))), 0);
    EXPECT_EQ(Utf8(), "XXXX Paris YY");
}

}  // namespace
}  // namespace pulltest
