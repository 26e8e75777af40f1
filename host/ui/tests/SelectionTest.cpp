// The session's selection: the concrete parts set from code, suites found
// through the abstract selection and dispatched to the parts, the selection
// extension and the active-selection observer.
#include "ActionDriver.h"
#include "ActionTestSupport.h"
#include "CreateObject.h"
#include "GlobalErrorCode.h"
#include "ICommandProcessor.h"
#include "IIntegratorTarget.h"
#include "ILayoutTarget.h"
#include "IObserver.h"
#include "ITableTarget.h"
#include "ITableUtils.h"
#include "ITextSelection.h"
#include "ITextTarget.h"

namespace uitest {
namespace {

// Sets the session's selection from code through ISelectionUtils and reads it back through the
// integrator target, a suite query or the UI driver. The fixture holds one sample document for
// each test, and a shared log records in what order extension, observer, suites and actions were
// called. Log comparisons match the exact text, so a step whose own log lines don't matter has to
// be followed by a clear before the step under test. Answers planted in the log decide what a
// part's suite returns, which steers how a query, a command or a visit goes on.
class SelectionTest : public ActionTest {
protected:
    SampleDocument sample;
    InterfacePtr<ISelectionUtils> utils = OnSession<ISelectionUtils>();

    // A fatal failure here keeps the test body from running, so the tests use utils and the
    // sample's table without checking them again. The log is cleared last, after the sample has
    // been built.
    void SetUp() override {
        ASSERT_TRUE(sample.table.ExistsInDB());
        ASSERT_TRUE(utils);
        ClearLog();
    }
    // Leaves text and items selected together: replacing the page items does not drop the text. A
    // fatal assertion in a helper returns from the helper alone, so the callers check the suite
    // they get before using it.
    void SelectTextAndItems() {
        ASSERT_TRUE(utils->SelectTextRange(sample.story, 1, 3));
        ASSERT_TRUE(utils->SelectPageItems(sample.Items(), ISelectionUtils::kReplace, 0, 0));
        ClearLog();
    }
    // Null when there is no selection manager or when no selected part offers the suite, so a test
    // can read the result as a plain yes or no.
    InterfacePtr<ITestSuite> Suite() {
        InterfacePtr<ISelectionManager> selection = Selection();
        return InterfacePtr<ITestSuite>(
            static_cast<ITestSuite*>(selection ? selection->QueryIntegratorSuite(IID_ITESTSUITE) : nullptr));
    }
    // Tests compare this with a count taken earlier in the same test, not with a fixed number, so
    // steps left from building the sample do not matter.
    int32_t UndoSteps() {
        InterfacePtr<ICommandProcessor> processor = OnSession<ICommandProcessor>();
        return processor->GetUndoStepCount(sample.doc.DB());
    }
};

TEST_F(SelectionTest, EachPartSeesItsSelectionAndDeselectAllEmptiesAll) {
    InterfacePtr<ISelectionManager> selection = Selection();
    ASSERT_TRUE(selection);
    ASSERT_TRUE(utils->SelectTextRange(sample.story, 1, 3));
    ASSERT_TRUE(utils->SelectTableArea(sample.table, GridArea(0, 0, 1, 1), ISelectionUtils::kReplace, 0, 0));
    ASSERT_TRUE(utils->SelectPageItems(UIDList(sample.doc.Item(0)), ISelectionUtils::kReplace, 0, 0));
    // kAdd keeps item 0 and puts item 1 behind it, which the length and order checks below need;
    // with kReplace the list would hold item 1 alone.
    ASSERT_TRUE(utils->SelectPageItems(UIDList(sample.doc.Item(1)), ISelectionUtils::kAdd, 0, 0));

    InterfacePtr<IIntegratorTarget> integrator(selection, IID_IINTEGRATORTARGET);
    ASSERT_TRUE(integrator);
    auto parts = integrator->GetTarget(IID_ITABLETARGET);
    ASSERT_EQ(parts.size(), 1u);
    InterfacePtr<ITableTarget> table(parts[0], IID_ITABLETARGET);
    EXPECT_EQ(table->GetRange(), GridArea(0, 0, 1, 1));
    // at(0) throws on an empty list, so a missing text part fails the test instead of reading past
    // the end.
    InterfacePtr<ITextTarget> text(integrator->GetTarget(IID_ITEXTTARGET).at(0), IID_ITEXTTARGET);
    EXPECT_EQ(text->GetStory(), sample.story);
    EXPECT_EQ(text->GetStart(), 1);
    EXPECT_EQ(text->GetLength(), 3);
    InterfacePtr<ILayoutTarget> layout(integrator->GetTarget(IID_ILAYOUTTARGET).at(0), IID_ILAYOUTTARGET);
    const UIDList items = layout->GetItemList();
    ASSERT_EQ(items.Length(), 2);
    EXPECT_EQ(items.At(0), sample.doc.Item(0).GetUID());
    EXPECT_EQ(items.At(1), sample.doc.Item(1).GetUID());
    EXPECT_TRUE(InterfacePtr<ITableTarget>(utils->QueryActiveTableTarget()));

    // The part pointers taken above stay in use after this call: the parts themselves must now
    // read as empty, and the integrator must stop listing the text and layout parts.
    utils->DeselectAll();
    EXPECT_FALSE(text->HasTextFocus());
    EXPECT_TRUE(table->GetRange().IsEmpty());
    EXPECT_TRUE(layout->GetItemList().IsEmpty());
    EXPECT_TRUE(integrator->GetTarget(IID_ITEXTTARGET).empty());
    EXPECT_TRUE(integrator->GetTarget(IID_ILAYOUTTARGET).empty());
    EXPECT_FALSE(InterfacePtr<ITableTarget>(utils->QueryActiveTableTarget()));
}

TEST_F(SelectionTest, ATextSelectionTellsWhetherItHoldsATable) {
    // The sample's table is anchored at index 5 of "hello world".
    struct Case {
        int32_t start, length;
        bool holds;
    };
    // Ranges are half open: 0+5 covers 0 to 4 and misses the anchor at 5, 4+2 covers 4 and 5 and
    // includes it, 5+1 is the anchor alone, and 6+3 begins just after it.
    for (const Case& c : {Case{0, 5, false}, Case{4, 2, true}, Case{5, 1, true}, Case{6, 3, false}}) {
        ASSERT_TRUE(utils->SelectTextRange(sample.story, c.start, c.length));
        InterfacePtr<IIntegratorTarget> integrator(Selection(), IID_IINTEGRATORTARGET);
        InterfacePtr<ITextTarget> text(integrator->GetTarget(IID_ITEXTTARGET).at(0), IID_ITEXTTARGET);
        EXPECT_EQ(text->HoldsTable(), c.holds) << c.start << "+" << c.length;
    }
    utils->DeselectAll();
}

TEST_F(SelectionTest, ATableSelectionHasTheTextSelectedInItsCellsAsItsFocus) {
    InterfacePtr<ITableUtils> tables = OnSession<ITableUtils>();
    UIDRef cellStory;
    int32_t cellStart = 0, cellLength = 0;
    // The cell's text is addressed by an index into the sample's own story, so the selections
    // below reach it with SelectTextRange and cellStart.
    ASSERT_TRUE(tables->GetCellTextRange(sample.table, 1, 0, true, &cellStory, &cellStart, &cellLength));
    ASSERT_TRUE(utils->SelectTableArea(sample.table, GridArea(0, 0, 2, 2), ISelectionUtils::kReplace, 0, 0));
    InterfacePtr<IIntegratorTarget> integrator(Selection(), IID_IINTEGRATORTARGET);
    // Asks the table part, not the text part, for a text target. The pointer is valid even while
    // no text is selected, so HasTextFocus is what tells whether there is a focus.
    InterfacePtr<ITextTarget> focus(integrator->GetTarget(IID_ITABLETARGET).at(0), IID_ITEXTTARGET);
    ASSERT_TRUE(focus);
    EXPECT_FALSE(focus->HasTextFocus()) << "no text selected";
    ASSERT_TRUE(utils->SelectTextRange(sample.story, 1, 2));
    EXPECT_FALSE(focus->HasTextFocus()) << "text outside the table";
    // Length 0 is a bare insertion point; it is enough to give the table a focus because its index
    // lies inside a cell.
    ASSERT_TRUE(utils->SelectTextRange(sample.story, cellStart, 0));
    EXPECT_TRUE(focus->HasTextFocus());
    EXPECT_EQ(focus->GetStory(), sample.story);
    EXPECT_EQ(focus->GetStart(), cellStart);
    InterfacePtr<ITextModel> model(focus->QueryTextModel());
    EXPECT_TRUE(model);

    // Selecting through the table selection sets the session's text.
    InterfacePtr<ITextSelection> select(focus, IID_ITEXTSELECTION);
    ASSERT_TRUE(select);
    // One index further than the earlier selection, so a target still holding the old cellStart
    // would fail. The session's text part and the table's focus must both move.
    ASSERT_TRUE(select->SelectText(sample.story, cellStart + 1, cellStart + 1, 0, nullptr));
    InterfacePtr<ITextTarget> text(integrator->GetTarget(IID_ITEXTTARGET).at(0), IID_ITEXTTARGET);
    EXPECT_EQ(text->GetStart(), cellStart + 1);
    EXPECT_EQ(focus->GetStart(), cellStart + 1);
    utils->DeselectAll();
    EXPECT_FALSE(focus->HasTextFocus());
}

TEST_F(SelectionTest, BadSelectionsAreRefusedAndChangeNothing) {
    ASSERT_TRUE(utils->SelectTextRange(sample.story, 1, 3));
    ASSERT_TRUE(utils->SelectPageItems(UIDList(sample.doc.Item(0)), ISelectionUtils::kReplace, 0, 0));
    // The list belongs to the sample's database, so the missing item is what gets it refused,
    // unlike the empty list tried further down.
    UIDList gone(sample.doc.DB());
    gone.Append(UID(999999));
    struct Case {
        const char* what;
        bool result;
    };
    // The calls run while the array is being filled, top to bottom, so all six attempts are over
    // before the first result is checked. The state read afterwards therefore covers their
    // combined effect: start 1, length 3 and one item must have survived them all.
    const Case cases[] = {
        {"text past the end", utils->SelectTextRange(sample.story, 5, 100)},
        {"negative length", utils->SelectTextRange(sample.story, 1, -1)},
        {"no story", utils->SelectTextRange(UIDRef::gNull, 0, 0)},
        {"an item that does not exist", utils->SelectPageItems(gone, ISelectionUtils::kReplace, 0, 0)},
        {"no items", utils->SelectPageItems(UIDList(sample.doc.DB()), ISelectionUtils::kReplace, 0, 0)},
        {"further arguments", utils->SelectPageItems(sample.Items(), ISelectionUtils::kReplace, 1, 0)},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.result) << c.what;
    InterfacePtr<IIntegratorTarget> integrator(Selection(), IID_IINTEGRATORTARGET);
    InterfacePtr<ITextTarget> text(integrator->GetTarget(IID_ITEXTTARGET).at(0), IID_ITEXTTARGET);
    EXPECT_EQ(text->GetStart(), 1);
    EXPECT_EQ(text->GetLength(), 3);
    InterfacePtr<ILayoutTarget> layout(integrator->GetTarget(IID_ILAYOUTTARGET).at(0), IID_ILAYOUTTARGET);
    EXPECT_EQ(layout->GetItemList().Length(), 1);
}

TEST_F(SelectionTest, ASuiteOnTheTextAndLayoutPartsIsFoundThroughTheAbstractSelection) {
    EXPECT_FALSE(Suite()) << "nothing selected";
    // The table part carries no test suite.
    ASSERT_TRUE(utils->SelectTableArea(sample.table, GridArea(0, 0, 1, 1), ISelectionUtils::kReplace, 0, 0));
    EXPECT_FALSE(Suite());
    SelectTextAndItems();
    ASSERT_TRUE(Suite());
    // The parts that carry it, in the documented order: text, then layout.
    InterfacePtr<IIntegratorTarget> integrator(Selection(), IID_IINTEGRATORTARGET);
    auto parts = integrator->GetTarget(IID_ITESTSUITE);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(InterfacePtr<ITextTarget>(parts[0], IID_ITEXTTARGET));
    EXPECT_TRUE(InterfacePtr<ILayoutTarget>(parts[1], IID_ILAYOUTTARGET));
}

TEST_F(SelectionTest, AQueryAsksTheLastPartFirstAndStopsAtTheFirstAnswer) {
    SelectTextAndItems();
    InterfacePtr<ITestSuite> suite = Suite();
    ASSERT_TRUE(suite);
    // Zero counts as no answer, so the query passes from layout to text and ends with 0. Once
    // layout answers 5, text is not asked and its planted 6 goes unused.
    EXPECT_EQ(suite->Probe(), 0);
    EXPECT_EQ(Log(), "layout Probe\ntext Probe\n");
    ClearLog();
    TestLog()->SetAnswer("layout", 5);
    TestLog()->SetAnswer("text", 6);
    EXPECT_EQ(suite->Probe(), 5);
    EXPECT_EQ(Log(), "layout Probe\n");
    ClearLog();
    TestLog()->SetAnswer("layout", 0);
    // Layout is back at 0 and text still holds 6, so Count passes over layout and returns 6.
    // Answers are kept per part and not per method: those planted for Probe serve Count too.
    EXPECT_EQ(suite->Count(), 6);
    EXPECT_EQ(Log(), "layout Count\ntext Count\n");
    ClearGlobalErrorCode();
}

TEST_F(SelectionTest, ACommandRunsInOneUnnamedSequenceAndStopsAtTheFirstFailure) {
    SelectTextAndItems();
    InterfacePtr<ITestSuite> suite = Suite();
    ASSERT_TRUE(suite);
    const int32_t steps = UndoSteps();
    const int items = sample.doc.ItemCount();
    // For a command zero means success, so the sequence goes on through both parts, and each adds
    // one item. In a query the same zero would mean that the part had nothing to say.
    EXPECT_EQ(suite->AddItem(), 0);
    EXPECT_EQ(Log(), "layout AddItem\ntext AddItem\n");
    EXPECT_EQ(sample.doc.ItemCount(), items + 2);
    EXPECT_EQ(UndoSteps(), steps + 1) << "two commands, one undo step";

    ClearLog();
    TestLog()->SetAnswer("layout", 7);
    // Layout runs first and fails with 7, so text is not called and the caller gets the 7
    // unchanged.
    EXPECT_EQ(suite->AddItem(), 7);
    EXPECT_EQ(Log(), "layout AddItem\n");
    // The failed part's command is rolled back with its sequence.
    EXPECT_EQ(sample.doc.ItemCount(), items + 2);
    EXPECT_EQ(UndoSteps(), steps + 1);
    // The global error code outlives the fixture, so it is cleared before another test runs.
    ClearGlobalErrorCode();
}

TEST_F(SelectionTest, AVisitReachesEveryPart) {
    SelectTextAndItems();
    TestLog()->SetAnswer("layout", 3);
    InterfacePtr<ITestSuite> suite = Suite();
    ASSERT_TRUE(suite);
    // The 3 planted for layout would end a query or stop a command, but it does not keep a visit
    // from going on to text.
    suite->Touch();
    EXPECT_EQ(Log(), "layout Touch\ntext Touch\n");
}

TEST_F(SelectionTest, TheAttributeBroadcastReachesTheObserverWithTheChangedSuite) {
    InterfacePtr<IObserver> observer(CreateObject2<IObserver>(ClassID(0x7E5203)));
    ASSERT_TRUE(observer);
    // Attaching comes before selecting, or the observer's line would be missing from the first
    // comparison.
    observer->AutoAttach();
    ASSERT_TRUE(utils->SelectPageItems(UIDList(sample.doc.Item(0)), ISelectionUtils::kReplace, 0, 0));
    EXPECT_EQ(Log(), "extension selection changed\nobserver selection changed\n");
    InterfacePtr<ISelectionManager> selection = Selection();
    struct Case {
        const char* what;
        UIDList items;
        int32_t kind;
        std::vector<PMIID> data;
        const char* log;
    };
    // One followed store among the changed data is enough for the extension's line: 0x1234 beside
    // 0xC3800 passes, 0x1234 alone logs nothing. The observer's line needs more, since change kind
    // 1 or an unselected item stops at the extension. The second row hands over all the sample's
    // items while just item 0 is selected, so a partial overlap suffices.
    const std::vector<Case> cases = {
        {"a selected item's data", UIDList(sample.doc.Item(0)), 2, {PMIID(0xC3B00)},
         "extension 0x2C62\nobserver attribute 0x2C62 0x7E5202\n"},
        {"the other store", sample.Items(), 2, {PMIID(0x1234), PMIID(0xC3800)},
         "extension 0x2C62\nobserver attribute 0x2C62 0x7E5202\n"},
        {"data the extension does not follow", UIDList(sample.doc.Item(0)), 2, {PMIID(0x1234)}, ""},
        {"another change kind", UIDList(sample.doc.Item(0)), 1, {PMIID(0xC3B00)}, "extension 0x2C62\n"},
        {"an item not selected", UIDList(sample.doc.Item(1)), 2, {PMIID(0xC3B00)}, "extension 0x2C62\n"},
    };
    for (const Case& c : cases) {
        ClearLog();
        selection->SelectionAttributeChanged(kSelectionAttributeChangedMessage, &c.items, c.kind, c.data);
        EXPECT_EQ(Log(), c.log) << c.what;
    }
    // With the observer detached, the deselection below is logged by the extension alone.
    observer->AutoDetach();
    ClearLog();
    selection->DeselectAll();
    EXPECT_EQ(Log(), "extension selection changed\n");
}

TEST_F(SelectionTest, ACommandThatChangesSelectedItemsDataBroadcastsTheAttributeChangeByItself) {
    InterfacePtr<IObserver> observer(CreateObject2<IObserver>(ClassID(0x7E5203)));
    ASSERT_TRUE(observer);
    observer->AutoAttach();
    ASSERT_TRUE(utils->SelectPageItems(UIDList(sample.doc.Item(0)), ISelectionUtils::kReplace, 0, 0));
    struct Case {
        const char* what;
        UIDRef item;
        PMIID store;
        const char* log;
    };
    // Nothing is broadcast by hand here; the command behind SetItemBlock has to cause it. An
    // unselected item gives an empty log, whereas in the hand-sent broadcast it still reached the
    // extension.
    const std::vector<Case> cases = {
        {"the selected item's data", sample.doc.Item(0), IID_ICORVANEITEMSTORE,
         "extension 0x2C62\nobserver attribute 0x2C62 0x7E5202\n"},
        {"the selected item's other store", sample.doc.Item(0), IID_IVENDORAITEMSTORE,
         "extension 0x2C62\nobserver attribute 0x2C62 0x7E5202\n"},
        {"an item not selected", sample.doc.Item(1), IID_ICORVANEITEMSTORE, ""},
    };
    for (const Case& c : cases) {
        ClearLog();
        // Zero is success. Asserting it keeps a failed write from passing as the silent case,
        // whose expected log is empty.
        ASSERT_EQ(sample.doc.SetItemBlock(c.item, {1, 2, 3}, c.store), 0) << c.what;
        EXPECT_EQ(Log(), c.log) << c.what;
    }
    // Deselecting writes to the log itself, so the clear has to follow it.
    utils->DeselectAll();
    ClearLog();
    ASSERT_EQ(sample.doc.SetItemBlock(sample.doc.Item(0), {4, 5}), 0);
    EXPECT_EQ(Log(), "") << "nothing selected, nothing told";
    observer->AutoDetach();
}

TEST_F(SelectionTest, TheDriverSetsEachKindOfSelectionAndPerformsThroughTheMenus) {
    host::ui::IUIDriver* driver = host::ui::Driver();
    using Kind = host::ui::SelectionRequest::Kind;
    host::ui::SelectionRequest text{Kind::kText, sample.story, 2, 3, UIDRef::gNull, GridArea(), UIDList()};
    host::ui::SelectionRequest cells{Kind::kCells, UIDRef::gNull, 0, 0, sample.table, GridArea(1, 1, 2, 2), UIDList()};
    host::ui::SelectionRequest items{Kind::kItems, UIDRef::gNull, 0, 0, UIDRef::gNull, GridArea(), sample.Items()};
    // The requests add up: setting cells keeps the text, and setting items keeps both, as the
    // reads below confirm.
    ASSERT_TRUE(driver->SetSelection(text));
    ASSERT_TRUE(driver->SetSelection(cells));
    ASSERT_TRUE(driver->SetSelection(items));
    InterfacePtr<IIntegratorTarget> integrator(Selection(), IID_IINTEGRATORTARGET);
    InterfacePtr<ITextTarget> target(integrator->GetTarget(IID_ITEXTTARGET).at(0), IID_ITEXTTARGET);
    EXPECT_EQ(target->GetStart(), 2);
    InterfacePtr<ITableTarget> table(utils->QueryActiveTableTarget());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->GetRange(), GridArea(1, 1, 2, 2));
    EXPECT_EQ(integrator->GetTarget(IID_ILAYOUTTARGET).size(), 1u);
    ClearLog();
    EXPECT_EQ(driver->ReadActionStates({kTestSuiteAction}).at(0).state, 1);
    EXPECT_TRUE(driver->PerformAction(kTestSuiteAction));
    // The first update comes from reading the state, the second from PerformAction, which updates
    // the action again before doing it.
    EXPECT_EQ(Log(), "update 0x7E5216\nupdate 0x7E5216\ndo 0x7E5216\n");
    // The driver's dump shows the menus as a user would open them: the
    // dynamic menu rebuilt first.
    EXPECT_NE(driver->DumpMenus().find("item 0x7E5215"), std::string::npos);
    EXPECT_NE(driver->DumpActions().find("0x7E5215 |"), std::string::npos);
    // A default-constructed request stands for no selection and empties the three parts set above.
    ASSERT_TRUE(driver->SetSelection(host::ui::SelectionRequest{}));
    EXPECT_TRUE(integrator->GetTarget(IID_ITEXTTARGET).empty());
    EXPECT_FALSE(InterfacePtr<ITableTarget>(utils->QueryActiveTableTarget()));
    EXPECT_TRUE(integrator->GetTarget(IID_ILAYOUTTARGET).empty());
}

TEST_F(SelectionTest, AnActionThatNeedsASuiteIsEnabledOnlyWhileTheSelectionOffersIt) {
    // With no suite on offer the action is disabled without its update being called, hence the
    // empty log.
    EXPECT_EQ(host::ui::ReadActionStates({kTestSuiteAction}).at(0).state, 0);
    EXPECT_EQ(Log(), "");
    // An insertion point at 0 already brings in the text part and its suite, so no characters need
    // to be selected.
    ASSERT_TRUE(utils->SelectTextRange(sample.story, 0, 0));
    ClearLog();
    EXPECT_EQ(host::ui::ReadActionStates({kTestSuiteAction}).at(0).state, 1);
    EXPECT_EQ(Log(), "update 0x7E5216\n");
}

}  // namespace
}  // namespace uitest
