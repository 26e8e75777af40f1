// The text, table and frame suites reached as their callers reach them:
// through the abstract selection of the active context, with the real
// data-tag manager underneath.
#include <algorithm>
#include <functional>
#include <initializer_list>

#include "SuiteTestSupport.h"
#include "WalkTestSupport.h"
#include "CreateObject.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "ISelectionUtils.h"
#include "UIActionConstants.h"
#include "ITextAttributeUtils.h"
#include "ITableUtils.h"
#include "ITableModel.h"
#include "docops/suites/SuiteSupport.h"
#include "engine/state/VNCVMergeState.h"
#include "links/actions/VarTableAttrRec.h"
#include "links/actions/ActionFrameAttrRec.h"
#include "IMemoryAllocator.h"
#include "IObserver.h"
#include "ISelectionMessage.h"
#include "ISubject.h"
#include "Implements.h"
#include "SessionHelpers.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "records/sources/RecordEngine.h"
#include "docops/suites/IVNCVSuiteTable.h"
#include "docops/suites/IVNCVSuiteText.h"
#include "IActiveContext.h"
#include "IActionStateList.h"
#include "UIRecord.h"
#include "core/actions/ActionDispatch.h"
#include "core/actions/ActionStates.h"
#include "links/tests/DataTagSupport.h"

namespace datatagtest {
namespace {

using suitetest::SelectionSuite;

// The record is zeroed first, so auxKey is null and only the key and the definition name are set.
// Tests tell links apart by the key.
dbLinkRec KeyedLink(const std::string& key) {
    dbLinkRec link{};
    SetPStr(link.key, key);
    SetPStr(link.extractionRecord, "ER1");
    return link;
}

// True when the merge plug-in's progress window (view 250) came up.
bool ProgressWindowShown() {
    // Searches the log of dialog events, not the windows open now, so a window that has closed
    // again still counts. Callers clear the events first, or an earlier merge's window would
    // answer for the present one.
    for (const host::ui::UIEvent& event : hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog))
        if (event.subject == "dialog 0x1B9B00/250") return true;
    return false;
}

// Cancels the `nth` text-attribute command (1-based) at its Do, as a store
// that fails; every other command runs.
class FailNthAttributeStore : public walktest::CancelNthCommandOf {
public:
    // ApplyClassOf is static because it runs before the base class is built. The interceptor is
    // installed in the body, when the base already knows its class and count.
    FailNthAttributeStore(const UIDRef& story, int32_t nth) : CancelNthCommandOf(ApplyClassOf(story), nth) {
        Session<ICommandProcessor>()->InstallInterceptor(this);
    }
    // Cancels the `nth` command of the class instead.
    FailNthAttributeStore(ClassID commandClass, int32_t nth) : CancelNthCommandOf(commandClass, nth) {
        Session<ICommandProcessor>()->InstallInterceptor(this);
    }
    // Taken off at the end of the scope, so the braces around a use in the tests decide which
    // commands can fail.
    virtual ~FailNthAttributeStore() { Session<ICommandProcessor>()->DeinstallInterceptor(this); }
    // A copy would never have been installed, yet its destructor would deinstall; copying is
    // therefore ruled out.
    FailNthAttributeStore(const FailNthAttributeStore&) = delete;
    FailNthAttributeStore& operator=(const FailNthAttributeStore&) = delete;

private:
    static ClassID ApplyClassOf(const UIDRef& story) {
        AttributeBossList none;
        // Built only to read its class and never processed, so the story stays as it is and the
        // empty attribute list does not matter. If no command can be built the class is invalid
        // and no real command matches it.
        InterfacePtr<ICommand> probe(Session<ITextAttributeUtils>()->BuildApplyAttributesCmd(story, 0, 1, none));
        return probe ? GetClass(probe.get()) : kInvalidClass;
    }
};

class SelectionSuitesTest : public DataTagTest {
protected:
    void SetUp() override {
        // The positions used below come from this text of 16 characters: "Price" at 0+5, "12.50"
        // at 6+5 and "each" at 12+4.
        ASSERT_EQ(Insert(story, 0, u"Price 12.50 each"), 0);
        // The insertion is set-up; clearing afterwards means that alerts and windows found later
        // belong to the test body.
        host::ui::Driver()->ClearEvents();
    }
    void TearDown() override {
        if (utils) utils->DeselectAll();
    }
    bool SelectText(int32_t start, int32_t length) { return utils->SelectTextRange(story, start, length); }

    InterfacePtr<ISelectionUtils> utils = Session<ISelectionUtils>();
};

// A suite is offered only while the selection has its kind of content: with nothing selected
// neither comes back, and after a text selection the text suite does. The focus must then repeat
// the selected range 6+5 and its story.
TEST_F(SelectionSuitesTest, WithoutATextSelectionThereIsNoTextSuite) {
    EXPECT_FALSE(SelectionSuite<IVNCVSuiteText>());
    EXPECT_FALSE(SelectionSuite<IVNCVSuiteTable>());
    ASSERT_TRUE(SelectText(6, 5));
    InterfacePtr<IVNCVSuiteText> suite = SelectionSuite<IVNCVSuiteText>();
    ASSERT_TRUE(suite);
    EXPECT_EQ(suite->HasTextFocus(), 1);
    EXPECT_EQ(suite->ApplyToPanel(nullptr), 2);
    int32_t start = -1, length = -1;
    UIDRef focused;
    EXPECT_EQ(suite->GetTextFocus(start, length, focused), 0);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(focused, story);
}

TEST_F(SelectionSuitesTest, LinksAreAppliedReadAndRemovedAsTagsOfTheActiveModeOnly) {
    ASSERT_TRUE(SelectText(6, 5));
    InterfacePtr<IVNCVSuiteText> suite = SelectionSuite<IVNCVSuiteText>();
    ASSERT_TRUE(suite);
    const dbLinkRec link = KeyedLink("price");
    int32_t outStart = -1, outLength = -1;
    // A null text keeps the characters and only tags them, and the 1 after it makes the tag cover
    // the full range, 6+5.
    EXPECT_EQ(suite->ApplyVarLink(6, 5, nullptr, 1, &link, outStart, outLength, 0), 0);
    EXPECT_EQ(outStart, 6);
    EXPECT_EQ(outLength, 5);
    EXPECT_EQ(TagAt(6), "6+5");

    dbLinkRec read{};
    int32_t linkStart = -1, linkLength = -1;
    // Asked at 7, inside the tag, the read answers with the bounds of the whole tag, not with the
    // position asked. loadState 0 means a link was read and -1 that none was there.
    EXPECT_EQ(suite->GetVarLink(7, 0, 0, &read, linkStart, linkLength, 0), 0);
    EXPECT_EQ(read.loadState, 0);
    EXPECT_EQ(PStr(read.key), "price");
    EXPECT_EQ(linkStart, 6);
    EXPECT_EQ(linkLength, 5);
    // The read may hand over a handle in auxKey, which then belongs to the caller. Reads in these
    // tests that can find a link dispose of it when it is set.
    if (read.auxKey) DisposeHandle(read.auxKey);

    // The tag belongs to the other mode once the mode changes: neither read
    // nor removed.
    MergeModuleMode = 1;
    // The mode is a global, so it must be back at 0 before the test ends. The checks up to the
    // reset are EXPECT, not ASSERT: a failure there still reaches the line that restores it. Both
    // calls answer 0, since finding nothing in this mode is no error.
    dbLinkRec other{};
    EXPECT_EQ(suite->GetVarLink(7, 0, 0, &other, linkStart, linkLength, 0), 0);
    EXPECT_EQ(other.loadState, -1);
    EXPECT_EQ(suite->RemoveVarLinks(6, 5, 0, 0), 0);
    MergeModuleMode = 0;
    EXPECT_EQ(TagAt(6), "6+5");

    EXPECT_EQ(suite->RemoveVarLinks(6, 5, 0, 0), 0);
    EXPECT_EQ(TagAt(6), "none");
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(SelectionSuitesTest, ApplyingWithoutSelectLeavesTheLastCharacterOutAndTextReplacesTheRange) {
    ASSERT_TRUE(SelectText(0, 5));
    InterfacePtr<IVNCVSuiteText> suite = SelectionSuite<IVNCVSuiteText>();
    ASSERT_TRUE(suite);
    const dbLinkRec link = KeyedLink("word");
    const PMString text = Plain("Cost");
    int32_t outStart = -1, outLength = -1;
    // "Price" is replaced by the four characters of "Cost" and the story shrinks by one. With 0 as
    // the fourth argument the tag leaves out the last character, so 4 - 1 = 3 and the tag is 0+3,
    // where 1 would give 0+4.
    EXPECT_EQ(suite->ApplyVarLink(0, 5, &text, 0, &link, outStart, outLength, 0), 0);
    EXPECT_EQ(Text(story), u"Cost 12.50 each");
    EXPECT_EQ(outLength, 3);
    EXPECT_EQ(TagAt(0), "0+3");

    // Nothing to link: an empty text over a caret.
    const PMString empty;
    // The sentinel -7 is no possible position, so finding it again proves that the call did not
    // write its outputs.
    outStart = outLength = -7;
    EXPECT_EQ(suite->ApplyVarLink(9, 0, &empty, 1, &link, outStart, outLength, 0), 0);
    EXPECT_EQ(outStart, -7);
    // A non-zero status comes back unchanged.
    EXPECT_EQ(suite->ApplyVarLink(9, 2, nullptr, 1, &link, outStart, outLength, 5), 5);
    EXPECT_EQ(TagAt(9), "none");
}

TEST_F(SelectionSuitesTest, RangesBeyondTheStoryAreClampedBeforeTheyAreUsed) {
    ASSERT_TRUE(SelectText(0, 3));
    InterfacePtr<IVNCVSuiteText> suite = SelectionSuite<IVNCVSuiteText>();
    ASSERT_TRUE(suite);
    // The story has 16 characters before its final mark, so from 12 on only 16 - 12 = 4 can remain
    // of the 400 asked for.
    int32_t start = 12, length = 400;
    EXPECT_EQ(suite->TrimTextRange(start, length, 0, 0), 0);
    EXPECT_EQ(start, 12);
    EXPECT_EQ(length, 4) << "\"each\", without the final mark";
    const dbLinkRec link = KeyedLink("tail");
    int32_t outStart = -1, outLength = -1;
    // ApplyVarLink gets the overlong range untrimmed and must cut it itself; the tag ends up as
    // 12+4, again without the final mark.
    EXPECT_EQ(suite->ApplyVarLink(12, 1000, nullptr, 1, &link, outStart, outLength, 0), 0);
    EXPECT_EQ(outLength, 4);
    EXPECT_EQ(TagAt(12), "12+4");
}

TEST_F(SelectionSuitesTest, ATextSideWithoutAFocusSaysSoAndChangesNothing) {
    // A text selection of its own, with nothing selected in it.
    InterfacePtr<IVNCVSuiteText> side(CreateObject2<IVNCVSuiteText>(kTextSelectionBoss, IID_IVNCVSUITETEXT));
    // Made directly from its boss instead of being asked from the active selection, which would
    // offer no text suite at all without a focus.
    ASSERT_TRUE(side);
    EXPECT_EQ(side->HasTextFocus(), 0);
    // The missing focus is told by an alert while the result stays 0, so a caller cannot detect it
    // from the result. With status 9 the call returns before it looks at the focus, which is why
    // the alert count stays at one.
    EXPECT_EQ(side->RemoveDataTagAttribute(0, 5, 0, 0), 0);
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{"There is no text selection to work on."}));
    EXPECT_EQ(side->RemoveDataTagAttribute(0, 5, 0, 9), 9) << "a status is passed on, silently";
    EXPECT_EQ(AlertTexts().size(), 1u);
    EXPECT_EQ(side->ApplyToPanel(nullptr), 2);
}

TEST_F(SelectionSuitesTest, AMergeOfATextRangeShowsProgressFromOneThousandTwentyFourCharacters) {
    // The link names no record definition: the pull stops at it, after the
    // progress window (view 250) came up.
    const uint8_t savedProgress = AppPrefs().showProgress;
    // Puts 1,100 characters in front of the 16 already there, so both 1,023 and 1,024 fit in the
    // story and are not clamped to something shorter.
    ASSERT_EQ(Insert(story, 0, std::u16string(1100, u'x')), 0);
    ASSERT_EQ(Tag(0, 4, "price"), 0);
    ASSERT_TRUE(SelectText(0, 4));
    InterfacePtr<IVNCVSuiteText> suite = SelectionSuite<IVNCVSuiteText>();
    ASSERT_TRUE(suite);
    struct Case {
        int32_t length;
        uint8_t preference;
        bool progress;
    };
    // The cases lie on the two sides of the limit, and the third shows that the preference can
    // keep the window away at 1,024. The checks in the loop do not stop the test, so the saved
    // preference is put back even when one fails.
    for (const Case& c : {Case{1023, 1, false}, Case{1024, 1, true}, Case{1024, 0, false}}) {
        AppPrefs().showProgress = c.preference;
        host::ui::Driver()->ClearEvents();
        EXPECT_EQ(suite->MergeTextRange(0, c.length, 0, 0), 0);
        // The pull stops at the link with an error by design. Both error states outlast the call
        // and would otherwise leak into the next case.
        ClearGlobalErrorCode();
        EngineStatus = 0;
        const bool progressShown = ProgressWindowShown();
        EXPECT_EQ(progressShown, c.progress)
            << c.length << " characters, preference " << int(c.preference);
    }
    AppPrefs().showProgress = savedProgress;
}

TEST_F(SelectionSuitesTest, TheVariableTableOperationsOutsideATableDoNothing) {
    ASSERT_TRUE(SelectText(0, 3));
    InterfacePtr<IVNCVSuiteText> suite = SelectionSuite<IVNCVSuiteText>();
    ASSERT_TRUE(suite);
    VarTableAttrRec record;
    // The record is a usable one, so the only reason for the store to do nothing is that position
    // 2 is in plain text. The status must stay at -1, which tells the caller that no table took it
    // although the result is 0.
    record.criteria = {AttrRecItem{4, Plain("N/A"), 0}};
    const int32_t steps = Session<ICommandProcessor>()->GetUndoStepCount(doc.DB());
    EXPECT_EQ(suite->SetVarTableAttr(0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(suite->SetVarTableAttr(2, 0, 0, &record, 0), 0);
    EXPECT_EQ(record.status, -1) << "nothing was stored";
    EXPECT_EQ(suite->GetVarTableAttr(2, 0, 0, &record, 0), 0);
    EXPECT_EQ(suite->ClearVarTableAttr(2, 0, 0, 0), 0);
    // A status that came in with a value is answered first, before the question whether there is a
    // table.
    EXPECT_EQ(suite->GetVarTableAttr(2, 0, 0, &record, 6), 6);
    EXPECT_EQ(Session<ICommandProcessor>()->GetUndoStepCount(doc.DB()), steps);
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(SelectionSuitesTest, SequenceNumbersKeyTheTargetOfEachTabbedRowByItsKey) {
    // Twelve characters in two rows: "k1" at 0, a tab at 2, "v1" at 3, the return at 5, then "k2"
    // at 6 and "v2" at 9. The range 0+12 covers both rows with their returns.
    ASSERT_EQ(Insert(story, 0, u"k1\tv1\rk2\tv2\r"), 0);
    ASSERT_TRUE(SelectText(0, 12));
    InterfacePtr<IVNCVSuiteText> suite = SelectionSuite<IVNCVSuiteText>();
    ASSERT_TRUE(suite);
    const dbLinkRec settings = KeyedLink("template");
    EXPECT_EQ(suite->InsertSequenceNumbers(0, 12, 0, nullptr, 1, 0, 1, 0), 0);
    EXPECT_EQ(TagAt(3), "none") << "no settings, nothing numbered";
    // Column 0 supplies the key and column 1 is the target. The tags on "v1" and "v2" therefore
    // carry "k1" and "k2", and the key "template" of the settings does not survive in either of
    // them.
    EXPECT_EQ(suite->InsertSequenceNumbers(0, 12, 0, &settings, 1, 0, 1, 0), 0);
    for (const auto& [at, key] : std::vector<std::pair<int32_t, std::string>>{{3, "k1"}, {9, "k2"}}) {
        dbLinkRec read{};
        int32_t linkStart = -1, linkLength = -1;
        EXPECT_EQ(suite->GetVarLink(at, 0, 0, &read, linkStart, linkLength, 0), 0);
        EXPECT_EQ(read.loadState, 0) << at;
        EXPECT_EQ(PStr(read.key), key);
        EXPECT_EQ(linkStart, at);
        EXPECT_EQ(linkLength, 2);
        if (read.auxKey) DisposeHandle(read.auxKey);
    }
    EXPECT_EQ(TagAt(0), "none") << "the key cells stay untagged";
}

TEST_F(SelectionSuitesTest, ANewDataTagReplacesTheFocusInOneStepAndTheCallerKeepsItsData) {
    ASSERT_TRUE(SelectText(6, 5));
    InterfacePtr<IVNCVSuiteText> suite = SelectionSuite<IVNCVSuiteText>();
    ASSERT_TRUE(suite);
    tagDataRec tag;
    FillTagDataKeyNames(tag.keys, 0);
    tag.keys[3] = Plain("<<price>>");
    // The block stays the test's own: the suite only reads it, and it is disposed of right after
    // the call. The link is read back afterwards, so the stored tag cannot depend on this memory.
    void* data = LinkBlock("price");
    ASSERT_TRUE(data);
    const int32_t steps = Session<ICommandProcessor>()->GetUndoStepCount(doc.DB());
    EXPECT_EQ(suite->InsertDataTag(tag, static_cast<uint8_t*>(data)), 0);
    DisposePtr(data);
    const std::u16string text = Text(story);
    ASSERT_EQ(text.rfind(u"Price ", 0), 0u);
    // Leaves at least one character between "Price " (6) and " each" (5), and keeps the
    // subtraction in the next line within the text.
    ASSERT_GE(text.size(), 12u);
    EXPECT_EQ(text.substr(text.size() - 5), u" each");
    // The wording that the new tag puts in is not fixed here, so its length is worked out as what
    // remains beside the 6 + 5 = 11 characters kept around it.
    const int32_t length = static_cast<int32_t>(text.size()) - 11;
    EXPECT_GT(length, 0);
    EXPECT_EQ(TagAt(6), "6+" + std::to_string(length));
    dbLinkRec read{};
    int32_t linkStart = -1, linkLength = -1;
    EXPECT_EQ(suite->GetVarLink(6, 0, 0, &read, linkStart, linkLength, 0), 0);
    EXPECT_EQ(PStr(read.key), "price");
    if (read.auxKey) DisposeHandle(read.auxKey);
    // Removing "12.50", inserting the new text and tagging it must count as one step, or the
    // single Undo below would restore only part of it.
    EXPECT_EQ(Session<ICommandProcessor>()->GetUndoStepCount(doc.DB()), steps + 1);
    ASSERT_TRUE(Session<ICommandProcessor>()->Undo(doc.DB()));
    EXPECT_EQ(Text(story), u"Price 12.50 each");
    EXPECT_TRUE(AlertTexts().empty());
}

// A story callback that counts its passes and, as a pull of first-on
// links does, asks for a second pass in the passes listed.
// The first pass also grows the range's text by `growth` characters, as a
// pull of a longer value does.
class PassCountingCallback : public StoryWalkCallback {
public:
    // asks[n] tells whether pass n wants another one; passes beyond the end of the list do not
    // ask.
    PassCountingCallback(std::vector<bool> asks, const UIDRef& story, int32_t growth)
        : asks_(std::move(asks)), story_(story), growth_(growth) {}
    int32_t ProcessStory(ITextModel*, int32_t* start, int32_t* length, UIDRef, int16_t*) override {
        // The number of entries so far is the index of this pass, so it has to be read before the
        // push.
        const size_t pass = passes.size();
        passes.push_back(MergeState.firstOnPass);
        lengths.push_back(*length);
        // Goes to false on the first pass without a tracker and stays there, so one check after
        // the run covers the passes together.
        trackerSeen = trackerSeen && MergeState.firstOnTracker != nullptr;
        // Inserts behind the first character, that is inside the tagged text, so the tag itself
        // grows: with three characters the range 6+5 becomes 6+8. Only the first pass does it, or
        // a second one would lengthen the text again.
        if (pass == 0 && growth_ > 0) Insert(story_, *start + 1, std::u16string(growth_, u'g'));
        // Raising this count is the signal for another pass; the walk's result stays 0 either way.
        if (pass < asks_.size() && asks_[pass]) ++MergeState.firstOnLinkCount;
        return 0;
    }
    std::vector<int> passes;
    std::vector<int32_t> lengths;
    bool trackerSeen = true;

private:
    std::vector<bool> asks_;
    UIDRef story_;
    int32_t growth_;
};

TEST_F(SelectionSuitesTest, ASecondPassRunsOnlyWhenTheFirstAskedForItAndNeverAThird) {
    ASSERT_EQ(Tag(6, 5, "price"), 0);
    struct Case {
        std::vector<bool> asks;
        int32_t growth;
        std::vector<int> passes;
        std::vector<int32_t> lengths;  // the range each pass was given
        int32_t length;                // the range's length afterwards
    };
    // The third case asks in its second pass as well and still gets only two. In the fourth the
    // range must be measured again between the passes: 5 characters go in, 3 are added, and the
    // second pass and the result both see 8.
    const Case cases[] = {
        {{false}, 0, {0}, {5}, 5},
        {{true}, 0, {0, 1}, {5, 5}, 5},
        {{true, true, true}, 0, {0, 1}, {5, 5}, 5},
        // The second pass covers the text the first one lengthened.
        {{true}, 3, {0, 1}, {5, 8}, 8},
    };
    for (const Case& c : cases) {
        // The cases share one story, so the one that grows it comes last. This check stops the
        // test if an earlier case has altered the text.
        ASSERT_EQ(Text(story).substr(6, 5), u"12.50");
        PassCountingCallback callback(c.asks, story, c.growth);
        EXPECT_EQ(suites::PullRangeInTwoPasses(StoryModel().get(), &callback, PMString("pull"), 6, 5), c.length);
        EXPECT_EQ(callback.passes, c.passes) << c.asks.size() << " asking";
        EXPECT_EQ(callback.lengths, c.lengths) << c.growth << " characters grown";
        EXPECT_TRUE(callback.trackerSeen);
        // The tracker and the pass number belong to one pull: they are there during both passes
        // and must be back at null and 0 afterwards, or the next pull would start in the middle of
        // this one's state.
        EXPECT_EQ(MergeState.firstOnTracker, nullptr);
        EXPECT_EQ(MergeState.firstOnPass, 0);
    }
}

TEST_F(SelectionSuitesTest, AMergeSelectsItsRangeAgainUnlessAVariableTableWasRebuilt) {
    // A flag left from an earlier pull does not keep this merge from
    // selecting: the merge clears it before its own pull.
    ASSERT_EQ(Tag(6, 5, "price"), 0);
    // Selects a range away from the tag, so finding 6+5 selected at the end can only come from the
    // merge.
    ASSERT_TRUE(SelectText(0, 1));
    InterfacePtr<IVNCVSuiteText> suite = SelectionSuite<IVNCVSuiteText>();
    ASSERT_TRUE(suite);
    VarTableAppliedFlag = 1;
    // A caret at 7 stands for the whole tag 6+5, and the 1 asks for it to be selected. The pull
    // stops at the link without replacing the text, so the length is still 5 and the errors it
    // leaves are cleared below.
    EXPECT_EQ(suite->MergeTextRange(7, 0, 1, 0), 0);
    ClearGlobalErrorCode();
    EngineStatus = 0;
    EXPECT_EQ(VarTableAppliedFlag, 0);
    int32_t start = -1, length = -1;
    UIDRef focused;
    suite->GetTextFocus(start, length, focused);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(length, 5);
}

// A table of 3 x 3 cells whose top-left 2 x 2 cells are merged, after the
// word "Table" of the story; each anchor cell holds "c<row><column>".
class TableSuiteTest : public SelectionSuitesTest {
protected:
    void SetUp() override {
        // The base set-up must come first: it writes the text that the table is put into, and
        // position 5 lies behind its first word.
        SelectionSuitesTest::SetUp();
        InterfacePtr<ITableUtils> tables = Session<ITableUtils>();
        InterfacePtr<ICommand> cmd(tables->BuildNewTableCmd(story, 5, 3, 3, {GridArea(0, 0, 2, 2)}));
        ASSERT_TRUE(cmd);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        // The table exists only once the command has run, so its reference is read from the
        // command's item list afterwards.
        table = cmd->GetItemList().GetRef(0);
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column) {
                int32_t start = 0, length = 0;
                UIDRef cellStory;
                // Cells covered by the merged one answer false and are skipped. Of nine cells
                // three are covered, (0,1), (1,0) and (1,1), which leaves six anchors.
                if (!tables->GetCellTextRange(table, row, column, true, &cellStory, &start, &length)) continue;
                const std::string word = "c" + std::to_string(row) + std::to_string(column);
                // The start was asked for in this same turn of the loop: each word inserted moves
                // the cells behind it by three characters, so positions gathered beforehand would
                // be wrong.
                ASSERT_EQ(Insert(story, start, std::u16string(word.begin(), word.end())), 0);
            }
        host::ui::Driver()->ClearEvents();
    }
    // The tags of the anchor cells, "r,c:start+length" each.
    std::vector<std::string> CellTags() {
        InterfacePtr<ITableUtils> tables = Session<ITableUtils>();
        std::vector<std::string> tags;
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column) {
                int32_t start = 0, length = 0;
                UIDRef cellStory;
                if (!tables->GetCellTextRange(table, row, column, true, &cellStory, &start, &length)) continue;
                // The number after the colon is the length of the cell's text, without its end
                // mark; TagAt only decides whether a tag is found at the first character. Entries
                // follow the anchors row by row, so index 4 is always cell 2,1.
                tags.push_back(std::to_string(row) + "," + std::to_string(column) + ":" +
                               (TagAt(start) == "none" ? "none" : std::to_string(length)));
            }
        return tags;
    }
    bool SelectCells(const GridArea& area) {
        return utils->SelectTableArea(table, area, ISelectionUtils::kReplace, 0, 0);
    }

    UIDRef table;
};

TEST_F(TableSuiteTest, EveryAnchorCellIsLinkedOnceAndTheMergedCellAtItsAnchor) {
    ASSERT_TRUE(SelectCells(GridArea(0, 0, 3, 3)));
    InterfacePtr<IVNCVSuiteTable> suite = SelectionSuite<IVNCVSuiteTable>();
    ASSERT_TRUE(suite);
    EXPECT_EQ(suite->HasCellSelection(), 1);
    EXPECT_EQ(suite->ApplyToPanel(nullptr), 2);
    GridArea area;
    EXPECT_EQ(suite->GetCellArea(area), 0);
    EXPECT_EQ(area, GridArea(0, 0, 3, 3));

    const dbLinkRec link = KeyedLink("cell");
    int32_t firstStart = -1, firstLength = -1;
    // The selection spans nine grid places but only six anchors are tagged, the merged cell once
    // at 0,0. The two outputs describe one linked cell, and the check below uses the returned
    // start itself and not a fixed position.
    EXPECT_EQ(suite->ApplyVarLink(area, 0, &link, firstStart, firstLength, 0), 0);
    EXPECT_EQ(CellTags(), (std::vector<std::string>{"0,0:3", "0,2:3", "1,2:3", "2,0:3", "2,1:3", "2,2:3"}));
    EXPECT_EQ(firstLength, 3);
    EXPECT_EQ(TagAt(firstStart), std::to_string(firstStart) + "+3");

    dbLinkRec read{};
    int32_t linkStart = -1, linkLength = -1;
    EXPECT_EQ(suite->GetVarLink(GridArea(2, 1, 3, 3), 0, &read, linkStart, linkLength, 0), 0);
    EXPECT_EQ(read.loadState, 0);
    EXPECT_EQ(PStr(read.key), "cell");
    if (read.auxKey) DisposeHandle(read.auxKey);

    // Rows 0 and 1 over three columns hold three anchors: the merged cell, 0,2 and 1,2. Row 2 lies
    // outside the exclusive lower bound and keeps its links.
    EXPECT_EQ(suite->RemoveVarLinks(GridArea(0, 0, 2, 3), 0, 0), 0);
    EXPECT_EQ(CellTags(), (std::vector<std::string>{"0,0:none", "0,2:none", "1,2:none", "2,0:3", "2,1:3", "2,2:3"}));
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(TableSuiteTest, AFailedStoreOnTheSecondOfThreeCellsIsToldOnceAndTheOthersStayLinked) {
    ASSERT_TRUE(SelectCells(GridArea(2, 0, 3, 3)));
    InterfacePtr<IVNCVSuiteTable> suite = SelectionSuite<IVNCVSuiteTable>();
    ASSERT_TRUE(suite);
    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    const int32_t steps = processor->GetUndoStepCount(doc.DB());
    const dbLinkRec link = KeyedLink("cell");
    int32_t firstStart = -1, firstLength = -1;
    {
        // The braces limit the refusal to this one call. Three commands seen means that the loop
        // over the cells went on after the second was cancelled, unlike the frame suite, which
        // stops at a refusal and rolls back.
        FailNthAttributeStore failSecond(story, 2);
        EXPECT_EQ(suite->ApplyVarLink(GridArea(2, 0, 3, 3), 0, &link, firstStart, firstLength, 0), 0);
        EXPECT_EQ(failSecond.Seen(), 3);
    }
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{"The data tag could not be applied to the text."}));
    // A global error left standing would make the enclosing sequence roll back on ending, and the
    // links on 2,0 and 2,2 would be lost with it.
    EXPECT_EQ(GetGlobalErrorCode(), 0);
    // The dispatch's sequence ended without a rollback.
    EXPECT_EQ(CellTags(), (std::vector<std::string>{"0,0:none", "0,2:none", "1,2:none", "2,0:3", "2,1:none", "2,2:3"}));
    EXPECT_EQ(processor->GetUndoStepCount(doc.DB()), steps + 1);
}

TEST_F(TableSuiteTest, AMergeOfTableCellsShowsProgressByItsTotalAloneWhateverThePreference) {
    const uint8_t savedProgress = AppPrefs().showProgress;
    // Switched off so that the window can only come from the total; the text suite with the same
    // setting shows none at 1,024 characters.
    AppPrefs().showProgress = 0;
    InterfacePtr<ITableUtils> tables = Session<ITableUtils>();
    UIDRef cellStory;
    int32_t start = 0, length = 0;
    ASSERT_TRUE(tables->GetCellTextRange(table, 2, 2, true, &cellStory, &start, &length));
    // Six cells of three characters, and the last one grown to 1,023 in all.
    ASSERT_EQ(Insert(story, start, std::u16string(1023 - 18, u'x')), 0);
    ASSERT_EQ(Tag(start, 4, "price"), 0);
    ASSERT_TRUE(SelectCells(GridArea(0, 0, 3, 3)));
    InterfacePtr<IVNCVSuiteTable> suite = SelectionSuite<IVNCVSuiteTable>();
    ASSERT_TRUE(suite);
    for (const bool grown : {false, true}) {
        if (grown) {
            ASSERT_EQ(Insert(story, start, u"y"), 0);
        }
        host::ui::Driver()->ClearEvents();
        EXPECT_EQ(suite->MergeTableCells(GridArea(0, 0, 3, 3), 0, 0), 0);
        // As with the text merge, the pull stops at its link and leaves errors behind, which must
        // not reach the next turn.
        ClearGlobalErrorCode();
        EngineStatus = 0;
        const bool progressShown = ProgressWindowShown();
        EXPECT_EQ(progressShown, grown) << (grown ? "1,024" : "1,023") << " characters";
    }
    AppPrefs().showProgress = savedProgress;
}

TEST_F(TableSuiteTest, TheVariableTableRecordIsKeptOnTheTableThatHoldsTheText) {
    InterfacePtr<ITableUtils> tables = Session<ITableUtils>();
    UIDRef cellStory;
    int32_t start = 0, length = 0;
    ASSERT_TRUE(tables->GetCellTextRange(table, 2, 1, true, &cellStory, &start, &length));
    // The text focus is set before the cells are selected, and both suites are then available
    // together. The focus is in cell 2,1 while the selected cell is 0,0: what one side stores and
    // the other reads must therefore be kept on the table, not on a cell.
    ASSERT_TRUE(SelectText(start, 0));
    ASSERT_TRUE(SelectCells(GridArea(0, 0, 1, 1)));
    InterfacePtr<IVNCVSuiteText> text = SelectionSuite<IVNCVSuiteText>();
    InterfacePtr<IVNCVSuiteTable> cells = SelectionSuite<IVNCVSuiteTable>();
    ASSERT_TRUE(text && cells);
    VarTableAttrRec record;
    record.criteria = {AttrRecItem{4, Plain("N/A"), 0}};
    record.actions = {AttrRecItem{2, PMString(), 7}};
    // A stored record has status 0. The further checks compare the contents as well, so an empty
    // record with a good status would not pass.
    EXPECT_EQ(text->SetVarTableAttr(start, 0, 0, &record, 0), 0);
    EXPECT_EQ(record.status, 0);

    VarTableAttrRec read;
    const GridArea area(0, 0, 1, 1);
    EXPECT_EQ(cells->GetVarTableAttr(area, 0, &read, 0), 0);
    EXPECT_EQ(read.status, 0);
    ASSERT_EQ(read.criteria.size(), 1u);
    EXPECT_EQ(read.criteria[0].arg, Plain("N/A"));
    ASSERT_EQ(read.actions.size(), 1u);
    EXPECT_EQ(read.actions[0].context, 7);

    EXPECT_EQ(cells->ClearVarTableAttr(area, 0, 0), 0);
    // Asked through the text side although the cell side did the clearing, which shows that both
    // work on the same record.
    EXPECT_EQ(text->GetVarTableAttr(start, 0, 0, &read, 0), 0);
    EXPECT_EQ(read.status, -1) << "cleared";
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(TableSuiteTest, AFailedStoreOrAnUnreadableRecordAnswersItsNumberForTheCallerToShow) {
    ASSERT_TRUE(SelectCells(GridArea(0, 0, 1, 1)));
    InterfacePtr<IVNCVSuiteTable> suite = SelectionSuite<IVNCVSuiteTable>();
    ASSERT_TRUE(suite);
    const GridArea area(0, 0, 1, 1);
    VarTableAttrRec record;
    record.criteria = {AttrRecItem{4, Plain("N/A"), 0}};
    EXPECT_EQ(suite->SetVarTableAttr(area, 0, nullptr, 0), 0);
    {
        // Names the table attribute command by its class, since it is not the text command that
        // the other constructor finds out. The first one seen is cancelled, so the store itself
        // fails and the suite answers 372.
        FailNthAttributeStore refuse(kApplyTableAttrsCmdBoss, 1);
        EXPECT_EQ(suite->SetVarTableAttr(area, 0, &record, 0), 372);
        ClearGlobalErrorCode();
    }
    // Only the store's own alert; the numbered message is the caller's.
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{"The data tag could not be applied to the text."}));
    host::ui::Driver()->ClearEvents();

    // A record whose text is not a record.
    PMString keys[4];
    FillTagDataKeyNames(keys, 0);
    void* garbage = NewPtr(5);
    // Exactly five bytes without a closing zero, written through the manager so that the encoding
    // step cannot turn them into a readable record. Reading must then answer 373 and set the
    // status to -1.
    std::memcpy(garbage, "{bad}", 5);
    InterfacePtr<ITableModel> model(InstantiateAs<ITableModel>(table));
    ASSERT_EQ(Manager()->ApplyTableDataTag(model.get(), keys, garbage), 0);
    VarTableAttrRec read;
    EXPECT_EQ(suite->GetVarTableAttr(area, 0, &read, 0), 373);
    ClearGlobalErrorCode();
    EXPECT_EQ(read.status, -1);
    EXPECT_EQ(AlertTexts(),
              (std::vector<std::string>{"DecodeVarTableAttrRec(): Cannot parse VarTableAttrRec JSON buffer."}));
    host::ui::Driver()->ClearEvents();
    // Cleared, the table has no record and nothing fails.
    EXPECT_EQ(suite->ClearVarTableAttr(area, 0, 0), 0);
    EXPECT_EQ(suite->GetVarTableAttr(area, 0, &read, 0), 0);
    EXPECT_EQ(read.status, -1);
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(TableSuiteTest, SequenceNumbersKeyTheTargetColumnAndRefuseColumnsOutsideTheTable) {
    ASSERT_TRUE(SelectCells(GridArea(2, 0, 3, 3)));
    InterfacePtr<IVNCVSuiteTable> suite = SelectionSuite<IVNCVSuiteTable>();
    ASSERT_TRUE(suite);
    const dbLinkRec settings = KeyedLink("template");
    const GridArea row(2, 0, 3, 3);
    // Columns run from 0 to 2, so the target 3 lies just outside; the next call has a good target
    // and the key column 5. Both answer 0 and must leave the row untagged.
    EXPECT_EQ(suite->InsertSequenceNumbers(row, 0, &settings, 1, 0, 3, 0), 0);
    EXPECT_EQ(suite->InsertSequenceNumbers(row, 0, &settings, 1, 5, -1, 0), 0);
    EXPECT_EQ(CellTags(), (std::vector<std::string>{"0,0:none", "0,2:none", "1,2:none", "2,0:none", "2,1:none",
                                                    "2,2:none"}));
    // -1: the area's last column.
    EXPECT_EQ(suite->InsertSequenceNumbers(row, 0, &settings, 1, 0, -1, 0), 0);
    EXPECT_EQ(CellTags(), (std::vector<std::string>{"0,0:none", "0,2:none", "1,2:none", "2,0:none", "2,1:none",
                                                    "2,2:3"}));
    dbLinkRec read{};
    int32_t linkStart = -1, linkLength = -1;
    EXPECT_EQ(suite->GetVarLink(GridArea(2, 2, 3, 3), 0, &read, linkStart, linkLength, 0), 0);
    // The key is the text of column 0 in the same row, "c20", stored on the target cell 2,2 in
    // place of "template".
    EXPECT_EQ(PStr(read.key), "c20");
    if (read.auxKey) DisposeHandle(read.auxKey);
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(TableSuiteTest, StepsFromTagToTagAcrossTheCellsOfTheTextFocus) {
    ASSERT_TRUE(SelectCells(GridArea(2, 0, 3, 3)));
    InterfacePtr<IVNCVSuiteTable> suite = SelectionSuite<IVNCVSuiteTable>();
    ASSERT_TRUE(suite);
    const dbLinkRec link = KeyedLink("cell");
    int32_t firstStart = -1, firstLength = -1;
    ASSERT_EQ(suite->ApplyVarLink(GridArea(2, 0, 3, 3), 0, &link, firstStart, firstLength, 0), 0);
    InterfacePtr<ITableUtils> tables = Session<ITableUtils>();
    int32_t cell[3] = {};
    for (int32_t column = 0; column < 3; ++column) {
        UIDRef cellStory;
        int32_t length = 0;
        // Read after the links were applied. Tagging adds no characters, so these starts hold for
        // the rest of the test, and each cell's tag covers three characters from its start.
        ASSERT_TRUE(tables->GetCellTextRange(table, 2, column, true, &cellStory, &cell[column], &length));
    }

    // Without a text focus the table side says so.
    tagDataRec tag;
    int32_t tagStart = -1, tagLength = -1;
    // A value that is not null on entry, so the check below proves that the call clears the
    // pointer even when it gives up for want of a text focus.
    uint8_t* data = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(suite->FindNextDataTag(tag, cell[0], 0, 0, &data, tagStart, tagLength), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{"There is no text selection to work on."}));
    host::ui::Driver()->ClearEvents();

    ASSERT_TRUE(SelectText(cell[0], 0));
    ASSERT_TRUE(SelectCells(GridArea(2, 0, 3, 3)));
    struct Case {
        const char* what;
        bool next;
        int32_t start, length;
        int32_t found;  // the cell whose tag is found, -1 none
    };
    // A caret finds a tag starting at or after it, so cell[0] finds that cell's own tag and
    // cell[0] + 1 only the next. A range skips the tag it starts on, so a search from the tag just
    // selected moves on. Backwards, the caret at cell[2] + 3 is behind the tag's three characters
    // and finds it, while one inside the tag finds the one before.
    const Case cases[] = {
        {"next, caret on a tag's first character: that tag", true, cell[0], 0, 0},
        {"next, caret one further: the next cell's tag", true, cell[0] + 1, 0, 1},
        {"next, a range from a tag's start: the next tag", true, cell[0], 2, 1},
        {"next from the last tag", true, cell[2] + 1, 0, -1},
        {"previous, caret inside a tag: the tag before", false, cell[2] + 1, 0, 1},
        {"previous, caret on the cell's end mark: the cell's tag", false, cell[2] + 3, 0, 2},
        {"previous from the first tag", false, cell[0] + 1, 0, -1},
    };
    for (const Case& c : cases) {
        // Set again for each case, so outputs from the previous search cannot pass for results of
        // this one. Where nothing is found, the positions must keep -7 although the answer is
        // still 0.
        tagStart = tagLength = -7;
        data = nullptr;
        tag = tagDataRec();
        const int32_t result = c.next ? suite->FindNextDataTag(tag, c.start, c.length, 1, &data, tagStart, tagLength)
                                      : suite->FindPreviousDataTag(tag, c.start, c.length, 1, &data, tagStart,
                                                                   tagLength);
        EXPECT_EQ(result, 0) << c.what;
        if (c.found < 0) {
            EXPECT_EQ(tagStart, -7) << c.what;
            EXPECT_EQ(data, nullptr) << c.what;
            continue;
        }
        EXPECT_EQ(tagStart, cell[c.found]) << c.what;
        EXPECT_EQ(tagLength, 3) << c.what << ": the cell's end mark is never reported";
        EXPECT_EQ(tag.keys[0], Plain("Corvane")) << c.what;
        ASSERT_NE(data, nullptr) << c.what;
        dbLinkRec read{};
        // The block found is the caller's to free, and this decoding call takes it over; it must
        // not be used afterwards.
        EXPECT_EQ(DecodeVarLinkRecAndFree(data, true, &read, 0), 0);
        EXPECT_EQ(PStr(read.key), "cell");
        if (read.auxKey) DisposeHandle(read.auxKey);
        // The tag found is selected.
        InterfacePtr<IVNCVSuiteText> text = SelectionSuite<IVNCVSuiteText>();
        int32_t start = -1, length = -1;
        UIDRef focused;
        // The selection has moved to the tag found, so a caller can go on stepping from it.
        text->GetTextFocus(start, length, focused);
        EXPECT_EQ(start, cell[c.found]) << c.what;
        EXPECT_EQ(length, 3) << c.what;
    }
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(TableSuiteTest, ANewDataTagReplacesTheTextFocusInACell) {
    InterfacePtr<ITableUtils> tables = Session<ITableUtils>();
    UIDRef cellStory;
    int32_t start = 0, length = 0;
    ASSERT_TRUE(tables->GetCellTextRange(table, 2, 1, true, &cellStory, &start, &length));
    ASSERT_TRUE(SelectCells(GridArea(2, 1, 3, 2)));
    InterfacePtr<IVNCVSuiteTable> suite = SelectionSuite<IVNCVSuiteTable>();
    ASSERT_TRUE(suite);
    tagDataRec tag;
    FillTagDataKeyNames(tag.keys, 0);
    // A cell selection alone does not tell where the tag should go, so the suite asks for a text
    // focus; the result stays 0 and only the alert tells.
    EXPECT_EQ(suite->InsertDataTag(tag, nullptr), 0);
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{"There is no text selection to work on."}));
    host::ui::Driver()->ClearEvents();
    // Covers the full text of cell 2,1, and the cells are selected again afterwards so that the
    // table suite has both parts it needs.
    ASSERT_TRUE(SelectText(start, length));
    ASSERT_TRUE(SelectCells(GridArea(2, 1, 3, 2)));
    void* data = LinkBlock("cell");
    EXPECT_EQ(suite->InsertDataTag(tag, static_cast<uint8_t*>(data)), 0);
    DisposePtr(data);
    EXPECT_EQ(CellTags().at(4).rfind("2,1:", 0), 0u);
    // Only the presence of a tag is checked, as the length of the text that replaced "c21" is not
    // fixed here.
    EXPECT_NE(CellTags().at(4), "2,1:none");
    EXPECT_TRUE(AlertTexts().empty());
}

// The menu items of a variable table's attribute record, over the real
// dialog: a table is needed, creating takes the dialog's record onto the
// table in one named step, the item then offers editing, and removing
// takes the record away.
// One menu item's state and text as the menu would ask them.
int16_t MenuItemState(IActiveContext* context, uint32_t id, PMString* name) {
    // Stands in for the menu's list with a single entry, so the update code can be asked about one
    // item by itself.
    struct OneItem : IActionStateList {
        explicit OneItem(uint32_t id) : id(id) {}
        int32_t Length() const override { return 1; }
        ActionID GetNthAction(int32_t) const override { return ActionID{id}; }
        void SetNthActionState(int32_t, int16_t s) override { state = s; }
        void SetNthActionName(int32_t, const PMString& n) override { name = n; }
        uint32_t id;
        // Neither 0 nor 1, the two answers the tests expect, so an item that the update passes
        // over is noticed.
        int16_t state = 7;
        PMString name;
    } item(id);
    UpdateMenuActionStates(context, &item, nullptr);
    // The name is optional: callers that only want the state pass null.
    if (name) *name = item.name;
    return item.state;
}

TEST_F(TableSuiteTest, TheVariableTableItemsCreateEditAndRemoveTheSelectedTablesRecord) {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    ASSERT_TRUE(context);
    const auto state = [&](uint32_t id, PMString* name) { return MenuItemState(context.get(), id, name); };
    utils->DeselectAll();
    // Dispatched without a selection on purpose: the handler has to check by itself and may not
    // count on the menu having disabled the item.
    DispatchMenuAction(context.get(), ActionID{0x1B9D40}, nullptr);
    EXPECT_EQ(AlertTexts(),
              (std::vector<std::string>{"Select cells of a table first: variable table attributes belong to a table."}));
    host::ui::Driver()->ClearEvents();

    ASSERT_TRUE(SelectCells(GridArea(0, 0, 1, 1)));
    PMString name;
    EXPECT_EQ(state(0x1B9D40, &name), 1);
    EXPECT_EQ(name.GetUTF8String(), "0x1B9D00kVNCVVarTableCreateMenuKey");
    EXPECT_EQ(state(0x1B9D41, nullptr), 0) << "nothing to remove yet";
    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    const int32_t steps = processor->GetUndoStepCount(doc.DB());
    // The script is loaded before the dispatch because the dialog is answered while the dispatch
    // runs. The check for unexpected events then shows that no other dialog came up.
    hosttest::LoadUIScript(R"([ { "dialog": 316, "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    DispatchMenuAction(context.get(), ActionID{0x1B9D40}, nullptr);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(processor->GetUndoStepCount(doc.DB()), steps + 1);
    // Step names count from 0, so with `steps` steps before the action the new one has the index
    // `steps`, and the removal further down has `steps` + 1.
    EXPECT_EQ(processor->GetUndoStepName(doc.DB(), steps).GetUTF8String(), "Create Variable Table Attributes");
    InterfacePtr<IVNCVSuiteTable> suite = SelectionSuite<IVNCVSuiteTable>();
    ASSERT_TRUE(suite);
    VarTableAttrRec read;
    EXPECT_EQ(suite->GetVarTableAttr(GridArea(0, 0, 1, 1), 0, &read, 0), 0);
    EXPECT_EQ(read.status, 0) << "the table carries a record";
    EXPECT_EQ(state(0x1B9D40, &name), 1);
    // The same item now offers editing. Its name is worked out from the selected table's record
    // each time the state is asked for, so no selection has to change first.
    EXPECT_EQ(name.GetUTF8String(), "0x1B9D00kVNCVVarTableEditMenuKey");
    EXPECT_EQ(state(0x1B9D41, nullptr), 1);

    // Cancel stores nothing; removing takes the record away.
    hosttest::LoadUIScript(R"([ { "dialog": 316, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    DispatchMenuAction(context.get(), ActionID{0x1B9D40}, nullptr);
    // Cancelling must leave the count where the creation put it, not merely keep the record.
    EXPECT_EQ(processor->GetUndoStepCount(doc.DB()), steps + 1);
    DispatchMenuAction(context.get(), ActionID{0x1B9D41}, nullptr);
    EXPECT_EQ(processor->GetUndoStepName(doc.DB(), steps + 1).GetUTF8String(), "Remove Variable Table Attributes");
    EXPECT_EQ(suite->GetVarTableAttr(GridArea(0, 0, 1, 1), 0, &read, 0), 0);
    EXPECT_EQ(read.status, -1);
    EXPECT_EQ(state(0x1B9D41, nullptr), 0);
}

// Three page items in a layout window; the frame suite on the selected ones.
class FrameSuiteTest : public DataTagTest {
protected:
    void SetUp() override {
        window = hosttest::OpenLayoutWindow(doc.Doc());
        ASSERT_TRUE(window);
        // The list keeps the order of creation, and the tests name items by their place in it, 0
        // to 2.
        for (int i = 0; i < 3; ++i) items.Append(doc.AddItem().GetUID());
        host::ui::Driver()->ClearEvents();
    }
    void TearDown() override {
        if (utils) utils->DeselectAll();
        ClearGlobalErrorCode();
    }
    bool SelectItems(const UIDList& list) { return utils->SelectPageItems(list, ISelectionUtils::kReplace, 0, 0); }
    UIDRef At(int i) const { return items.GetRef(i); }
    UIDList Some(std::initializer_list<int> places) const {
        UIDList list(doc.DB());
        for (int i : places) list.Append(items[i]);
        return list;
    }
    // A record whose criterion compares with `arg`.
    static ActionFrameAttrRec Record(const char* arg) {
        ActionFrameAttrRec record;
        record.criteria = {AttrRecItem{2, PMString(arg, PMString::kNoTranslate), 0}};
        record.actions = {AttrRecItem{1, PMString(), 0}};
        return record;
    }
    // The compare text of the item's record, or "none".
    static std::string RecordOn(const UIDRef& item) {
        ActionFrameAttrRec read;
        // "none" covers a failed read, an item without a record and one without criteria, so an
        // undecodable record looks the same as a missing one here.
        if (GetActionFrameAttrRec(item, &read) != 0 || read.status != 0 || read.criteria.empty()) return "none";
        return read.criteria[0].arg.GetUTF8String();
    }
    // The items the layout selection holds, by their place in `items`.
    std::vector<int> Selected() {
        UIDList selected;
        InterfacePtr<IVNCVSuiteFrame> suite = SelectionSuite<IVNCVSuiteFrame>();
        // Asked through the suite, so without a frame selection the result is simply empty. The
        // places come out in ascending order, whatever order the selection has.
        if (suite) suite->GetSelectedItems(selected, 1);
        std::vector<int> places;
        for (int i = 0; i < items.Length(); ++i)
            if (selected.Contains(items[i])) places.push_back(i);
        return places;
    }

    InterfacePtr<ISelectionUtils> utils = Session<ISelectionUtils>();
    InterfacePtr<IPMUnknown> window;
    UIDList items{doc.DB()};
};

TEST_F(FrameSuiteTest, ActionFrameRecordsAreSetOnEveryItemReadFromTheFirstValidOneAndCleared) {
    ASSERT_TRUE(SelectItems(items));
    InterfacePtr<IVNCVSuiteFrame> suite = SelectionSuite<IVNCVSuiteFrame>();
    ASSERT_TRUE(suite);
    ActionFrameAttrRec record = Record("Sold");
    EXPECT_EQ(suite->SetActionFrameAttr(items, 0, nullptr, 0), 0);
    // The status must stop the call before the first store, which the check on the first item
    // confirms.
    EXPECT_EQ(suite->SetActionFrameAttr(items, 0, &record, 7), 7) << "a status is passed on";
    ClearGlobalErrorCode();
    EXPECT_EQ(RecordOn(At(0)), "none");
    EXPECT_EQ(suite->SetActionFrameAttr(items, 0, &record, 0), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RecordOn(At(i)), "Sold") << i;

    // The first two lose theirs; the first then holds text that does not
    // decode, which the read passes over.
    EXPECT_EQ(suite->ClearActionFrameAttr(Some({0, 1}), 0, 0), 0);
    EXPECT_EQ(RecordOn(At(0)), "none");
    EXPECT_EQ(RecordOn(At(1)), "none");
    EXPECT_EQ(RecordOn(At(2)), "Sold");
    // A lone brace that does not decode. Item 0 now holds unreadable data, item 1 nothing and item
    // 2 a good record, so a read over all three has to pass two items before it succeeds.
    ASSERT_EQ(Manager()->SetActionFrameData(At(0), Block({uint8_t('{')})), 0);

    const struct {
        const char* what;
        UIDList list;
        int16_t status;
        int16_t result;
        int16_t readStatus;
        std::string arg;
    } cases[] = {
        {"only the third holds a valid record", items, 0, 0, 0, "Sold"},
        {"none holds one", Some({1}), 0, 0, -1, ""},
        {"a status is passed on", items, 4, 4, 5, "preset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a recognisable record with status 5. Finding nothing must set the status to
        // -1, while an incoming status must leave both the 5 and the "preset" text untouched.
        ActionFrameAttrRec read = Record("preset");
        read.status = 5;
        EXPECT_EQ(suite->GetActionFrameAttr(c.list, 0, &read, c.status), c.result);
        EXPECT_EQ(read.status, c.readStatus);
        if (c.readStatus != -1) {
            EXPECT_EQ(read.criteria.at(0).arg.GetUTF8String(), c.arg);
        }
        // The unreadable record may have left an error, which would otherwise run on into the next
        // case.
        ClearGlobalErrorCode();
    }
    EXPECT_EQ(suite->GetActionFrameAttr(items, 0, nullptr, 0), 0);
}

TEST_F(FrameSuiteTest, ARefusalOnTheSecondOfThreeItemsLeavesNoneWithTheNewRecordAndSelectsNothing) {
    // Gives the first item a record of its own, so that a rollback shows as "Old" coming back. On
    // an item without one it could not be told from a store that was never tried.
    ActionFrameAttrRec old = Record("Old");
    ASSERT_EQ(SetActionFrameAttrRec(At(0), &old), 0);
    ASSERT_TRUE(SelectItems(UIDList(At(0))));
    InterfacePtr<IVNCVSuiteFrame> suite = SelectionSuite<IVNCVSuiteFrame>();
    ASSERT_TRUE(suite);
    host::ui::Driver()->ClearEvents();
    ActionFrameAttrRec record = Record("Sold");
    {
        FailNthAttributeStore failSecond(kCorvaneItemStoreCmdBoss, 2);
        // The second argument 1 asks for the items to be selected after the store. The second
        // store is cancelled, so the whole call answers 375, the third is not started and the
        // selection stays on the first item.
        EXPECT_EQ(suite->SetActionFrameAttr(items, 1, &record, 0), 375);
        EXPECT_EQ(failSecond.Seen(), 2) << "the third item is not tried";
    }
    EXPECT_EQ(GetGlobalErrorCode(), 375);
    ClearGlobalErrorCode();
    EXPECT_EQ(AlertTexts().size(), 1u) << "the refusing store tells it once";
    EXPECT_EQ(RecordOn(At(0)), "Old") << "the first item's store was rolled back";
    EXPECT_EQ(RecordOn(At(1)), "none");
    EXPECT_EQ(RecordOn(At(2)), "none");
    EXPECT_EQ(Selected(), std::vector<int>{0}) << "the selection was not replaced";

    // With every store taken, the items are selected again.
    EXPECT_EQ(suite->SetActionFrameAttr(items, 1, &record, 0), 0);
    EXPECT_EQ(RecordOn(At(0)), "Sold");
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
}

// The menu items of the action-frame record, over the real dialog: page
// items are needed, one of them must carry a link, creating puts the
// dialog's record on every selected item in one named step, the item then
// offers editing, and removing takes the records away again.
TEST_F(FrameSuiteTest, TheActionFrameItemsCreateEditAndRemoveTheSelectedItemsRecord) {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    ASSERT_TRUE(context);
    const auto state = [&](uint32_t id, PMString* name) { return MenuItemState(context.get(), id, name); };
    utils->DeselectAll();
    DispatchMenuAction(context.get(), ActionID{0x1B9D43}, nullptr);
    DispatchMenuAction(context.get(), ActionID{0x1B9D44}, nullptr);
    const std::string noFrame = "Select a frame first: action frame attributes belong to frames.";
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{noFrame, noFrame}));
    host::ui::Driver()->ClearEvents();

    ASSERT_TRUE(SelectItems(Some({0, 1})));
    // Two frames are selected but neither carries a link, so the second condition is what refuses
    // the action here.
    DispatchMenuAction(context.get(), ActionID{0x1B9D43}, nullptr);
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{
                                "An action frame must be variable: at least one of the selected frames needs a variable link."}));
    host::ui::Driver()->ClearEvents();

    InterfacePtr<IVNCVSuiteFrame> suite = SelectionSuite<IVNCVSuiteFrame>();
    ASSERT_TRUE(suite);
    const dbLinkRec link = KeyedLink("price");
    // Links only the second of the two. One variable item is enough, and the record is still
    // stored on both, as the loop below checks.
    ASSERT_EQ(suite->ApplyVarLink(Some({1}), 0, &link, 0), 0);
    ASSERT_TRUE(SelectItems(Some({0, 1})));
    PMString name;
    EXPECT_EQ(state(0x1B9D43, &name), 1);
    EXPECT_EQ(name.GetUTF8String(), "0x1B9D00kVNCVActionFrameCreateMenuKey");
    EXPECT_EQ(state(0x1B9D44, nullptr), 0) << "nothing to remove yet";
    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    const int32_t steps = processor->GetUndoStepCount(doc.DB());
    // As with the table items, the answer to the dialog must be ready before the action is
    // dispatched. Both stores then have to end up in one undo step.
    hosttest::LoadUIScript(R"([ { "dialog": 317, "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    DispatchMenuAction(context.get(), ActionID{0x1B9D43}, nullptr);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_TRUE(AlertTexts().empty());
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(processor->GetUndoStepCount(doc.DB()), steps + 1);
    EXPECT_EQ(processor->GetUndoStepName(doc.DB(), steps).GetUTF8String(), "Create Action Frame Attributes");
    for (int i : {0, 1}) {
        ActionFrameAttrRec read;
        EXPECT_EQ(GetActionFrameAttrRec(At(i), &read), 0);
        EXPECT_EQ(read.status, 0) << "item " << i << " carries the record";
    }
    EXPECT_EQ(state(0x1B9D43, &name), 1);
    EXPECT_EQ(name.GetUTF8String(), "0x1B9D00kVNCVActionFrameEditMenuKey");
    EXPECT_EQ(state(0x1B9D44, nullptr), 1);

    // Cancel stores nothing; removing takes the records away.
    hosttest::LoadUIScript(R"([ { "dialog": 317, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    DispatchMenuAction(context.get(), ActionID{0x1B9D43}, nullptr);
    EXPECT_EQ(processor->GetUndoStepCount(doc.DB()), steps + 1);
    DispatchMenuAction(context.get(), ActionID{0x1B9D44}, nullptr);
    EXPECT_EQ(processor->GetUndoStepName(doc.DB(), steps + 1).GetUTF8String(), "Remove Action Frame Attributes");
    // One removal clears both selected items, and the remove item is then disabled again.
    EXPECT_EQ(RecordOn(At(0)), "none");
    EXPECT_EQ(RecordOn(At(1)), "none");
    EXPECT_EQ(state(0x1B9D44, nullptr), 0);
}

TEST_F(FrameSuiteTest, TheSelectedItemsTakeFrameTagsLinksAndChartTags) {
    ASSERT_TRUE(SelectItems(Some({0, 1})));
    InterfacePtr<IVNCVSuiteFrame> suite = SelectionSuite<IVNCVSuiteFrame>();
    ASSERT_TRUE(suite);

    // Frame tags: each name once, after the caller's own.
    EXPECT_EQ(suite->HasTaggableFrames(), 1);
    EXPECT_EQ(suite->CanTagSelection(), 1);
    // Tags both selected items with one name. The list below must still hold it once, behind the
    // caller's "Other", so two entries and not three.
    EXPECT_EQ(suite->SetFrameTag(PMString("Photo", PMString::kNoTranslate)), 0);
    K2Vector<PMString> names;
    names.push_back(PMString("Other", PMString::kNoTranslate));
    suite->GetFrameTagNames(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].GetUTF8String(), "Photo");

    // The caller's stale list is replaced by the selection.
    UIDList listed = Some({2});
    EXPECT_EQ(suite->GetSelectedItems(listed, 0), 0);
    EXPECT_EQ(listed.Length(), 2);
    EXPECT_TRUE(listed.Contains(items[0]) && listed.Contains(items[1]) && !listed.Contains(items[2]));

    // Links: stored on the second and third items, read from the first item
    // that carries one, never at a text end, removed item by item.
    const dbLinkRec link = KeyedLink("price");
    EXPECT_EQ(suite->ApplyVarLink(items, 0, nullptr, 0), 0);
    EXPECT_EQ(suite->ApplyVarLink(Some({1, 2}), 0, &link, 0), 0);
    EXPECT_EQ(suite->RemoveVarLinks(Some({2}), 0, 0), 0);
    using Read = int16_t (IVNCVSuiteFrame::*)(UIDList, int16_t, dbLinkRec*, int16_t);
    // The second and third readers are asked about an item that does carry a link and must still
    // answer -1, because a page item has no text start or end. The preset 5 shows that the call
    // wrote its answer.
    const struct {
        const char* what;
        UIDList list;
        Read read;
        int16_t loadState;
    } cases[] = {
        {"the second of three carries it", items, &IVNCVSuiteFrame::GetVarLink, 0},
        {"none carries one", Some({0}), &IVNCVSuiteFrame::GetVarLink, -1},
        {"its link was removed", Some({2}), &IVNCVSuiteFrame::GetVarLink, -1},
        {"a text start", Some({1}), &IVNCVSuiteFrame::GetVarLinkAtStart, -1},
        {"a text end", Some({1}), &IVNCVSuiteFrame::GetVarLinkAtEnd, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dbLinkRec read{};
        read.loadState = 5;
        EXPECT_EQ(((*suite).*c.read)(c.list, 0, &read, 0), 0);
        EXPECT_EQ(read.loadState, c.loadState);
        if (c.loadState == 0) {
            EXPECT_EQ(PStr(read.key), "price");
        }
        if (read.auxKey) DisposeHandle(read.auxKey);
    }

    // A chart tag that cannot be copied answers 312 and leaves no tag.
    sarnetTagRec tag{};
    tag.version = 1;
    SetPStr(tag.name, "Sales");
    InterfacePtr<IMemoryAllocatorControl> memory(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    ASSERT_TRUE(memory);
    // Memory fails for this single call only. It is switched back before anything is checked, so
    // the checks and the clean-up have memory again; the result is kept in a variable for that
    // reason.
    memory->SetFailing(true);
    const int16_t failed = suite->ApplySarnetTag(Some({0}), 0, &tag, 0);
    memory->SetFailing(false);
    EXPECT_EQ(failed, 312);
    ClearGlobalErrorCode();
    sarnetTagRec read{};
    EXPECT_EQ(suite->GetSarnetTag(Some({0}), 0, &read, 0), 0);
    EXPECT_EQ(read.found, -1);
    // The same tag goes on once memory is available, so the 312 above came from the failed copy
    // and not from the tag.
    EXPECT_EQ(suite->ApplySarnetTag(Some({0}), 0, &tag, 0), 0);
    EXPECT_EQ(suite->GetSarnetTag(Some({0}), 0, &read, 0), 0);
    EXPECT_EQ(read.found, 0);
}

// Counts, per attribute broadcast of the selection, how often it names the
// frame suite as changed.
class FrameSuiteChangeLog : public Implements<IObserver> {
public:
    std::vector<int> marks;
    void Update(MessageID change, ISubject*, ProtocolID protocol, IPMUnknown* changedBy) override {
        // Other messages reach the observer as well and must not add an entry. An expected list
        // that is empty therefore means that no attribute broadcast came at all, whereas one
        // without the frame suite would add a 0.
        if (protocol != kSelectionProtocol || change != kSelectionAttributeChangedMessage) return;
        InterfacePtr<ISelectionMessage> message(changedBy, IID_ISELECTIONMESSAGE);
        if (!message) return;
        const std::vector<PMIID>& suites = message->GetChangedSuites();
        // Counts how often the suite is named instead of whether it is, so a suite entered twice
        // in one message shows as 2.
        marks.push_back(static_cast<int>(std::count(suites.begin(), suites.end(), IID_IVNCVSUITEFRAME)));
    }
    void AutoAttach() override {}
    void AutoDetach() override {}
    PMIID GetObserverIID() const override { return IID_IOBSERVER; }
};

TEST_F(FrameSuiteTest, AChangeOfASelectedItemsDataMarksTheFrameSuiteChangedOnce) {
    ASSERT_TRUE(SelectItems(UIDList(At(0))));
    InterfacePtr<IVNCVSuiteFrame> suite = SelectionSuite<IVNCVSuiteFrame>();
    ASSERT_TRUE(suite);
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    // Watches the abstract selection of the active context, the same object on which some of the
    // cases call SelectionAttributeChanged directly.
    InterfacePtr<ISelectionManager> selection(context->QueryContextSelection());
    InterfacePtr<ISubject> subject(selection, IID_ISUBJECT);
    ASSERT_TRUE(subject);
    InterfacePtr<FrameSuiteChangeLog> log(new FrameSuiteChangeLog);
    subject->AttachObserver(log, kSelectionProtocol, IID_IOBSERVER);
    // The two records differ in their compare text, so the second case really changes what the
    // first one stored.
    ActionFrameAttrRec record = Record("Sold"), changed = Record("Kept");
    const UIDList selected(At(0)), other(At(1));
    // A case expects {1} for one broadcast that names the suite once. Storing on three items runs
    // several stores but may give only one broadcast; the direct calls each vary one thing, such
    // as the change kind 1 in place of 2, the interface or the item.
    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<int> marks;
    } cases[] = {
        {"a record on the selected item", [&] { suite->SetActionFrameAttr(selected, 0, &record, 0); }, {1}},
        {"records on three items, one of them selected", [&] { suite->SetActionFrameAttr(items, 0, &changed, 0); }, {1}},
        {"a record on an item not selected", [&] { SetActionFrameAttrRec(At(1), &record); }, {}},
        {"the other owner's store of the selected item",
         [&] { selection->SelectionAttributeChanged(kSelectionAttributeChangedMessage, &selected, 2, {IID_IVENDORAITEMSTORE}); },
         {1}},
        {"another change kind",
         [&] { selection->SelectionAttributeChanged(kSelectionAttributeChangedMessage, &selected, 1, {IID_ICORVANEITEMSTORE}); },
         {}},
        {"data the suite does not follow",
         [&] { selection->SelectionAttributeChanged(kSelectionAttributeChangedMessage, &selected, 2, {PMIID(0x1234)}); },
         {}},
        {"an item outside the selection",
         [&] { selection->SelectionAttributeChanged(kSelectionAttributeChangedMessage, &other, 2, {IID_ICORVANEITEMSTORE}); },
         {}},
    };
    for (const auto& c : cases) {
        // Cleared just before the change, so the marks belong to this case. The cases run in order
        // on one document, and the records stored by earlier ones remain.
        log->marks.clear();
        c.change();
        EXPECT_EQ(log->marks, c.marks) << c.what;
    }
    // Detached while the log is still held, so the subject does not keep an observer that goes at
    // the end of the test.
    subject->DetachObserver(log, kSelectionProtocol, IID_IOBSERVER);
}

}  // namespace
}  // namespace datatagtest
