// The text and table suites reached as their callers reach them: through
// the abstract selection of the active context, with the real data-tag
// manager underneath.
#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "CreateObject.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "ISelectionUtils.h"
#include "UIActionConstants.h"
#include "ITextAttributeUtils.h"
#include "ITableUtils.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "records/sources/RecordEngine.h"
#include "docops/suites/IVNCVSuiteTable.h"
#include "docops/suites/IVNCVSuiteText.h"
#include "links/tests/DataTagSupport.h"

namespace datatagtest {
namespace {

template <class Suite>
InterfacePtr<Suite> SelectionSuite() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
    return InterfacePtr<Suite>(
        static_cast<Suite*>(selection ? selection->QueryIntegratorSuite(Suite::kDefaultIID) : nullptr));
}

dbLinkRec KeyedLink(const std::string& key) {
    dbLinkRec link{};
    SetPStr(link.key, key);
    SetPStr(link.extractionRecord, "ER1");
    return link;
}

// True when the merge plug-in's progress window (view 250) came up.
bool ProgressWindowShown() {
    for (const host::ui::UIEvent& event : hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog))
        if (event.subject == "dialog 0x1B9B00/250") return true;
    return false;
}

// Cancels the `nth` text-attribute command (1-based) at its Do, as a store
// that fails; every other command runs.
class FailNthAttributeStore : public ICommandInterceptor {
public:
    FailNthAttributeStore(const UIDRef& story, int32_t nth) : nth_(nth) {
        AttributeBossList none;
        InterfacePtr<ICommand> probe(
            Session<ITextAttributeUtils>()->BuildApplyAttributesCmd(story, 0, 1, none));
        if (probe) applyClass_ = GetClass(probe.get());
        Session<ICommandProcessor>()->InstallInterceptor(this);
    }
    virtual ~FailNthAttributeStore() { Session<ICommandProcessor>()->DeinstallInterceptor(this); }
    FailNthAttributeStore(const FailNthAttributeStore&) = delete;
    FailNthAttributeStore& operator=(const FailNthAttributeStore&) = delete;
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    InterceptResult InterceptProcessCommand(ICommand*) override { return kCmdNotHandled; }
    InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
    InterceptResult InterceptExecuteDo(ICommand* cmd) override {
        if (GetClass(cmd) != applyClass_) return kCmdNotHandled;
        return ++seen_ == nth_ ? kCmdCancelled : kCmdNotHandled;
    }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    InterceptResult InterceptExecuteNotify(ICommand*) override { return kCmdNotHandled; }
    InterceptResult Intercepts(ICommand*) override { return kCmdNotHandled; }
    int32_t Seen() const { return seen_; }

private:
    int32_t nth_;
    int32_t seen_ = 0;
    ClassID applyClass_ = kInvalidClass;
};

class SelectionSuitesTest : public DataTagTest {
protected:
    void SetUp() override {
        ASSERT_EQ(Insert(story, 0, u"Price 12.50 each"), 0);
        host::ui::Driver()->ClearEvents();
    }
    void TearDown() override {
        if (utils) utils->DeselectAll();
    }
    bool SelectText(int32_t start, int32_t length) { return utils->SelectTextRange(story, start, length); }

    InterfacePtr<ISelectionUtils> utils = Session<ISelectionUtils>();
};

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
    EXPECT_EQ(suite->ApplyVarLink(6, 5, nullptr, 1, &link, outStart, outLength, 0), 0);
    EXPECT_EQ(outStart, 6);
    EXPECT_EQ(outLength, 5);
    EXPECT_EQ(TagAt(6), "6+5");

    dbLinkRec read{};
    int32_t linkStart = -1, linkLength = -1;
    EXPECT_EQ(suite->GetVarLink(7, 0, 0, &read, linkStart, linkLength, 0), 0);
    EXPECT_EQ(read.loadState, 0);
    EXPECT_EQ(PStr(read.key), "price");
    EXPECT_EQ(linkStart, 6);
    EXPECT_EQ(linkLength, 5);
    if (read.auxKey) DisposeHandle(read.auxKey);

    // The tag belongs to the other mode once the mode changes: neither read
    // nor removed.
    MergeModuleMode = 1;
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
    EXPECT_EQ(suite->ApplyVarLink(0, 5, &text, 0, &link, outStart, outLength, 0), 0);
    EXPECT_EQ(Text(story), u"Cost 12.50 each");
    EXPECT_EQ(outLength, 3);
    EXPECT_EQ(TagAt(0), "0+3");

    // Nothing to link: an empty text over a caret.
    const PMString empty;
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
    int32_t start = 12, length = 400;
    EXPECT_EQ(suite->TrimTextRange(start, length, 0, 0), 0);
    EXPECT_EQ(start, 12);
    EXPECT_EQ(length, 4) << "\"each\", without the final mark";
    const dbLinkRec link = KeyedLink("tail");
    int32_t outStart = -1, outLength = -1;
    EXPECT_EQ(suite->ApplyVarLink(12, 1000, nullptr, 1, &link, outStart, outLength, 0), 0);
    EXPECT_EQ(outLength, 4);
    EXPECT_EQ(TagAt(12), "12+4");
}

TEST_F(SelectionSuitesTest, ATextSideWithoutAFocusSaysSoAndChangesNothing) {
    // A text selection of its own, with nothing selected in it.
    InterfacePtr<IVNCVSuiteText> side(CreateObject2<IVNCVSuiteText>(kTextSelectionBoss, IID_IVNCVSUITETEXT));
    ASSERT_TRUE(side);
    EXPECT_EQ(side->HasTextFocus(), 0);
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
    for (const Case& c : {Case{1023, 1, false}, Case{1024, 1, true}, Case{1024, 0, false}}) {
        AppPrefs().showProgress = c.preference;
        host::ui::Driver()->ClearEvents();
        EXPECT_EQ(suite->MergeTextRange(0, c.length, 0, 0), 0);
        ClearGlobalErrorCode();
        EngineStatus = 0;
        const bool progressShown = ProgressWindowShown();
        EXPECT_EQ(progressShown, c.progress)
            << c.length << " characters, preference " << int(c.preference);
    }
    AppPrefs().showProgress = savedProgress;
}

TEST_F(SelectionSuitesTest, TheVariableTableOperationsAnswerTheirNumbersWithoutAnAlert) {
    ASSERT_TRUE(SelectText(0, 3));
    InterfacePtr<IVNCVSuiteText> suite = SelectionSuite<IVNCVSuiteText>();
    ASSERT_TRUE(suite);
    alignas(8) uint8_t storage[64] = {};
    auto* record = reinterpret_cast<VarTableAttrRec*>(storage);
    EXPECT_EQ(suite->SetVarTableAttr(0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(suite->SetVarTableAttr(0, 0, 0, record, 0), 372);
    ClearGlobalErrorCode();
    EXPECT_EQ(suite->GetVarTableAttr(0, 0, 0, record, 0), 373);
    ClearGlobalErrorCode();
    EXPECT_EQ(suite->ClearVarTableAttr(0, 0, 0, 0), 374);
    ClearGlobalErrorCode();
    EXPECT_TRUE(AlertTexts().empty());
}

// A table of 3 x 3 cells whose top-left 2 x 2 cells are merged, after the
// word "Table" of the story; each anchor cell holds "c<row><column>".
class TableSuiteTest : public SelectionSuitesTest {
protected:
    void SetUp() override {
        SelectionSuitesTest::SetUp();
        InterfacePtr<ITableUtils> tables = Session<ITableUtils>();
        InterfacePtr<ICommand> cmd(tables->BuildNewTableCmd(story, 5, 3, 3, {GridArea(0, 0, 2, 2)}));
        ASSERT_TRUE(cmd);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        table = cmd->GetItemList().GetRef(0);
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column) {
                int32_t start = 0, length = 0;
                UIDRef cellStory;
                if (!tables->GetCellTextRange(table, row, column, true, &cellStory, &start, &length)) continue;
                const std::string word = "c" + std::to_string(row) + std::to_string(column);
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
        FailNthAttributeStore failSecond(story, 2);
        EXPECT_EQ(suite->ApplyVarLink(GridArea(2, 0, 3, 3), 0, &link, firstStart, firstLength, 0), 0);
        EXPECT_EQ(failSecond.Seen(), 3);
    }
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{"The data tag could not be applied to the text."}));
    EXPECT_EQ(GetGlobalErrorCode(), 0);
    // The dispatch's sequence ended without a rollback.
    EXPECT_EQ(CellTags(), (std::vector<std::string>{"0,0:none", "0,2:none", "1,2:none", "2,0:3", "2,1:none", "2,2:3"}));
    EXPECT_EQ(processor->GetUndoStepCount(doc.DB()), steps + 1);
}

TEST_F(TableSuiteTest, AMergeOfTableCellsShowsProgressByItsTotalAloneWhateverThePreference) {
    const uint8_t savedProgress = AppPrefs().showProgress;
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
        if (grown) ASSERT_EQ(Insert(story, start, u"y"), 0);
        host::ui::Driver()->ClearEvents();
        EXPECT_EQ(suite->MergeTableCells(GridArea(0, 0, 3, 3), 0, 0), 0);
        ClearGlobalErrorCode();
        EngineStatus = 0;
        const bool progressShown = ProgressWindowShown();
        EXPECT_EQ(progressShown, grown) << (grown ? "1,024" : "1,023") << " characters";
    }
    AppPrefs().showProgress = savedProgress;
}

TEST_F(TableSuiteTest, TheVariableTableOperationsAnswerTheirNumbersWithoutAnAlert) {
    ASSERT_TRUE(SelectCells(GridArea(0, 0, 1, 1)));
    InterfacePtr<IVNCVSuiteTable> suite = SelectionSuite<IVNCVSuiteTable>();
    ASSERT_TRUE(suite);
    alignas(8) uint8_t storage[64] = {};
    auto* record = reinterpret_cast<VarTableAttrRec*>(storage);
    const GridArea area(0, 0, 1, 1);
    EXPECT_EQ(suite->SetVarTableAttr(area, 0, record, 0), 372);
    ClearGlobalErrorCode();
    EXPECT_EQ(suite->GetVarTableAttr(area, 0, record, 0), 373);
    ClearGlobalErrorCode();
    EXPECT_EQ(suite->ClearVarTableAttr(area, 0, 0), 374);
    ClearGlobalErrorCode();
    EXPECT_TRUE(AlertTexts().empty());
}

}  // namespace
}  // namespace datatagtest
