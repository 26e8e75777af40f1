// The data preview a preview run opens: the rows of the output
// definition's links with the current record's values, going to a typed
// record, stepping by one and by whole records, the sort of the columns,
// the navigation that follows the front document, a link that cannot be
// read, and what closing keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IApplication.h"
#include "IDialog.h"
#include "IDocumentList.h"
#include "IListControlData.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "ISystemBeep.h"
#include "MergeRunSupport.h"
#include "UIDriver.h"
#include "UIScript.h"
#include "core/docwatch/DocWatchState.h"
#include "core/menus/DataPreviewSeam.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/OutputRunState.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/records/PreviewLinkValue.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/sources/DataSourceModules.h"
#include "records/sources/DataSources.h"
#include "records/sources/RecordEngine.h"
#include "records/sources/RecordRange.h"
#include "records/tests/DefinitionSetSupport.h"
#include "ui/merge/DataPreviewDialog.h"
#include "ui/merge/StartDialogIDs.h"

namespace {

// The columns hold a key, a city, a zip and a picture name. Rows with code 002, 003 and 004 show
// the second, third and fourth field, so record 1 gives Paris, 75 and p1.jpg. No expected row
// shows the key. The five lines match the count of 5 that SetUp hands to Preview.
const char* const kPreviewRows =
    "k1,Paris,75,p1.jpg\r\n"
    "k2,Rome,00,p2.jpg\r\n"
    "k3,Oslo,01,p3.jpg\r\n"
    "k4,Bern,30,p4.jpg\r\n"
    "k5,Lima,15,p5.jpg\r\n";

// The fixture starts no output run: it fills MergeState by hand, and a test then opens the window
// with OpenDataPreview or the run's hook. Do works the widgets, while Rows, Current and Beeps read
// the outcome.
class DataPreview : public runtest::MergeRunTest {
protected:
    DataPreview() = default;
    explicit DataPreview(std::initializer_list<std::string> standIns) : runtest::MergeRunTest(standIns) {}
    void SetUp() override {
        UseData(kPreviewRows);
        Open("preview");
        DataSource* source = nullptr;
        int16_t sourceStatus = 0;
        // A failed assertion here ends SetUp and skips the test body, so no test runs on a source
        // that could not be fetched.
        ASSERT_EQ(GetRecord(CurrentRecordDefinition, 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0,
                            dataPath_.c_str()),
                  0);
        Preview(CurrentRecordDefinition, source, 5);
        // The opening position is fixed so that the first test can find it again as the window's x
        // and y, and the closing test can tell a moved window from it.
        AppPrefs().dataPreviewLeft = 40;
        AppPrefs().dataPreviewTop = 60;
    }
    // The output run previews all `records` of `source`, one copy each.
    static void Preview(RecordDefinition* definition, DataSource* source, int32_t records) {
        // MergeState is global, so each field a test depends on is set anew here. The range counts
        // from 1 but currentRecord from 0: a currentRecord of 0 is record 1, and a range from 2 to
        // 4 starts with currentRecord 1.
        VNCVMergeState& s = MergeState;
        s.outputDefinition = definition;
        s.outputDataSource = source;
        s.recordCount = records;
        s.rangeFirst = 1;
        s.rangeLast = records;
        s.currentRecord = 0;
        s.copies = 1;
        s.duplicationMode = 1;
    }
    void TearDown() override {
        // Tests may end with the preview already closed, and Do asserts that there is a window, so
        // the closing press is sent only when one is left.
        if (DataPreviewWindow) Do(R"({ "press": "0x1B9C2F" })");
    }
    static IDialog* Window() { return DataPreviewWindow; }
    // Performs one or more comma-separated JSON actions on the open preview. A failed ASSERT
    // leaves only this helper, not the calling test.
    static void Do(const std::string& actions) {
        std::vector<host::ui::UIStep> steps;
        std::string error;
        ASSERT_TRUE(host::ui::ParseUIScript(R"([ { "dialog": 278, "do": [ )" + actions + " ] } ]", &steps, &error))
            << error;
        ASSERT_TRUE(Window());
        // The window is looked up again for each action, so a press that closes the preview has to
        // be the last action of its call. Anything after it would be performed on a null window.
        for (const auto& action : steps.at(0).actions)
            EXPECT_TRUE(host::ui::Driver()->Perform(Window(), action, &error)) << error;
    }
    static int32_t Current() {
        int32_t n = 0;
        GetCurrentRecordNumber(&n);
        return n;
    }
    // Callers compare the count before and after an action, since it keeps growing. Without the
    // interface both readings are -1, so a test that expects a beep fails instead of passing by
    // accident.
    static int32_t Beeps() {
        InterfacePtr<ISystemBeep> beep(GetExecutionContextSession(), IID_ISYSTEMBEEP);
        return beep ? beep->GetBeepCount() : -1;
    }
    // "name code value" of each row, as the list shows them.
    static std::vector<std::string> Rows() {
        // Empty cells still leave their separating spaces: a link with neither code nor value
        // reads "Default Link  " with two trailing spaces, and one with only its value missing
        // reads "City 002 " with one. If the list has no data the result is an empty vector.
        std::vector<std::string> rows;
        InterfacePtr<IPanelControlData> panel(Window(), IID_IPANELCONTROLDATA);
        auto elements = QueryWidgetData<IListControlData>(panel, kPreviewList);
        for (int32_t i = 0; elements && i < elements->Length(); ++i) {
            InterfacePtr<IPanelControlData> cells(elements->GetElement(i), IID_IPANELCONTROLDATA);
            rows.push_back(GetWidgetText(cells, kPreviewNameCell).GetUTF8String() + " " +
                           GetWidgetText(cells, kPreviewCodeCell).GetUTF8String() + " " +
                           GetWidgetText(cells, kPreviewValueCell).GetUTF8String());
        }
        return rows;
    }
    static void Activate(const UIDRef& doc) {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
        ASSERT_TRUE(list && list->ActivateDocument(doc));
    }
    static bool Enabled(WidgetID id) {
        InterfacePtr<IPanelControlData> panel(Window(), IID_IPANELCONTROLDATA);
        return IsWidgetEnabled(panel, id);
    }
};

TEST_F(DataPreview, TheRunOpensItAtItsPlaceAndClosingThePreviewedDocumentClosesIt) {
    // The hook is checked before the call because an unset one could not be called.
    ASSERT_TRUE(RunHooks().openPreview);
    RunHooks().openPreview();
    ASSERT_TRUE(Window());
    EXPECT_EQ(DataPreviewOpen, 1);
    EXPECT_EQ(DataPreviewDocument, doc_->Doc());
    int32_t x = 0, y = 0;
    Window()->GetPosition(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 60);
    IDialog* first = Window();
    RunHooks().openPreview();
    EXPECT_EQ(Window(), first) << "one preview at a time";
    // The list opens sorted by name, which is why Pic 004 stands before Zip 003.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"City 002 Paris", "Default Link  ", "Pic 004 p1.jpg", "Zip 003 75"}));
    // Destroying the fixture's document is what closes the preview here; no button is pressed.
    doc_.reset();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(DataPreviewOpen, 0);
    EXPECT_TRUE(DataPreviewDocument.IsNil());
}

TEST_F(DataPreview, GoingToARecordStaysInTheRangeAndANonNumberIsPutBack) {
    OpenDataPreview();
    // The rows build on one another, as each starts from the record the one before it reached. 0
    // and -4 are raised to 1 and 99 is lowered to 5, all without a beep. "2x" and the empty text
    // beep and leave record 5 from the row before.
    const struct {
        const char* typed;
        int32_t record;
        bool beep;
    } rows[] = {{"3", 3, false}, {"0", 1, false}, {"-4", 1, false}, {"99", 5, false}, {"2x", 5, true}, {"", 5, true}};
    for (const auto& row : rows) {
        const int32_t beeps = Beeps();
        Do(std::string(R"({ "set": "0x1B9C42", "text": ")") + row.typed + R"(" }, { "press": "0x1B9C34" })");
        EXPECT_EQ(Current(), row.record) << row.typed;
        EXPECT_EQ(Beeps() - beeps, row.beep ? 1 : 0) << row.typed;
        // The field is rewritten with the record actually reached: after typing 99 it reads 5, and
        // after "2x" it reads 5 again.
        Do(R"({ "check": "0x1B9C42", "text": ")" + std::to_string(row.record) + R"(" })");
    }
    EXPECT_EQ(Rows().at(0), "City 002 Lima");
}

TEST_F(DataPreview, WholeRecordButtonsMoveByTheCopiesSingleOnesByOne) {
    // With three copies a whole-record step is 3, so the first press goes from 1 to 4. Another
    // would reach 7, past the range's 5, and so the button is disabled there while the single step
    // can still go to 5.
    MergeState.copies = 3;
    MergeState.rangeLast = 5;
    OpenDataPreview();
    Do(R"({ "press": "0x1B9C33" })");
    EXPECT_EQ(Current(), 4);
    Do(R"({ "check": "0x1B9C33", "enabled": false }, { "press": "0x1B9C32" })");
    EXPECT_EQ(Current(), 5);
    Do(R"({ "press": "0x1B9C31" }, { "press": "0x1B9C31" })");
    EXPECT_EQ(Current(), 3);
    const int32_t beeps = Beeps();
    // From 3 the presses give 2, then 1, and the third has nowhere to go, so it beeps once and
    // stays.
    Do(R"({ "press": "0x1B9C31" }, { "press": "0x1B9C31" }, { "press": "0x1B9C31" })");
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Beeps() - beeps, 1) << "the start of the range";
    // Going to 5 first leaves room for a whole step back: 5 - 3 = 2, the record with Rome.
    Do(R"({ "set": "0x1B9C42", "text": "5" }, { "press": "0x1B9C34" }, { "press": "0x1B9C30" })");
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Rows().at(0), "City 002 Rome");
}

TEST_F(DataPreview, TheStatusLineNamesTheLastRecordAndTheRecordMode) {
    // Rows 1 and 2 share mode 1 and differ in the label sort, which replaces the copies text. The
    // modes 3, 4 and 5 have texts of their own.
    const struct {
        int n;
        int32_t mode;
        int16_t labelSort;
        int32_t copies;
        const char* status;
    } rows[] = {
        {1, 1, 0, 2, "of 5 copies per record: 2"},
        {2, 1, 1, 1, "of 5 label sort"},
        {3, 3, 0, 1, "of 5 cut and stack"},
        {4, 4, 0, 1, "of 5 stack range"},
        {5, 5, 0, 1, "of 5 stack subset"},
    };
    for (const auto& row : rows) {
        MergeState.duplicationMode = row.mode;
        MergeState.copies = row.copies;
        AppPrefs().recordDuplicationOn = row.labelSort;
        OpenDataPreview();
        ASSERT_TRUE(Window());
        InterfacePtr<IPanelControlData> panel(Window(), IID_IPANELCONTROLDATA);
        EXPECT_EQ(GetWidgetText(panel, kPreviewStatusText).GetUTF8String(), row.status) << "row " << row.n;
        EXPECT_EQ(GetWidgetText(panel, kPreviewRangeText).GetUTF8String(), "All records") << "row " << row.n;
        // Opening again while a preview is up keeps the old window, so each row has to close its
        // own before the next one's mode can show.
        Do(R"({ "press": "0x1B9C2F" })");
    }
    // The preference is global and would carry the label sort into the status checks below.
    AppPrefs().recordDuplicationOn = 0;
    // A range of its own is shown from its first to its last record, and
    // the record field has the focus to take a number.
    CurrentRecordRange().first = 2;
    CurrentRecordRange().last = 4;
    // The range is set both in the record range and in the run's state. recordCount remains 5, so
    // the "of 4" expected below is the last record of the range and not the number of records.
    MergeState.rangeFirst = 2;
    MergeState.rangeLast = 4;
    MergeState.currentRecord = 1;  // record 2, the range's first
    MergeState.duplicationMode = 1;
    MergeState.copies = 1;
    OpenDataPreview();
    InterfacePtr<IPanelControlData> panel(Window(), IID_IPANELCONTROLDATA);
    EXPECT_EQ(GetWidgetText(panel, kPreviewRangeText).GetUTF8String(), "2 to 4");
    EXPECT_EQ(GetWidgetText(panel, kPreviewStatusText).GetUTF8String(), "of 4 copies per record: 1");
    Do(R"({ "expectFocus": "0x1B9C42" }, { "check": "0x1B9C42", "text": "2" })");
    // The record range is global too and is put back to its defaults for the tests that follow.
    CurrentRecordRange() = CurrentRecordRangeState{};
}

TEST_F(DataPreview, TheValueHeaderTwiceSortsDescending) {
    OpenDataPreview();
    // Only one column's sort indicator is visible at a time, and the press on the value header
    // moves it from the name column to the value column.
    Do(R"({ "check": "0x1DB46C", "visible": true }, { "check": "0x1DB46E", "visible": false },
          { "press": "0x1B9C38" }, { "check": "0x1DB46E", "visible": true })");
    // Ascending order is empty, 75, p1.jpg, Paris. A plain byte comparison would put the capital P
    // of Paris before p1.jpg, so the order expected here does not go by character codes alone.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Default Link  ", "Zip 003 75", "Pic 004 p1.jpg", "City 002 Paris"}));
    Do(R"({ "press": "0x1B9C38" })");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"City 002 Paris", "Pic 004 p1.jpg", "Zip 003 75", "Default Link  "}));
    InterfacePtr<IPanelControlData> panel(Window(), IID_IPANELCONTROLDATA);
    // The view is fetched once and read again after the next press: sorting the other way changes
    // the resource of this same view, 20738 for descending and 20739 for ascending.
    auto indicator = QueryWidgetData<IControlView>(panel, kPreviewValueIndicator);
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->GetRsrcID(), RsrcID{20738});
    // Another column sorts ascending again.
    // The shown indicator sorts like its header; another column sorts ascending again.
    Do(R"({ "press": "0x1DB46E" })");
    // Ascending again, the link with the empty value comes first.
    EXPECT_EQ(Rows().front(), "Default Link  ");
    EXPECT_EQ(indicator->GetRsrcID(), RsrcID{20739});
    Do(R"({ "press": "0x1B9C37" }, { "check": "0x1DB46E", "visible": false }, { "check": "0x1DB46D", "visible": true })");
    // By code the order is empty, 002, 003, 004.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Default Link  ", "City 002 Paris", "Zip 003 75", "Pic 004 p1.jpg"}));
}

TEST_F(DataPreview, TheNavigationWorksOnlyWhileThePreviewedDocumentIsInFront) {
    const WidgetID followed[] = {kPreviewGoTo, kPreviewBackWhole, kPreviewForwardWhole, kPreviewRecordText};
    // Gives one digit per widget in the order of the list above, so a failure shows which of them
    // is off.
    auto enabling = [&]() {
        std::string shown;
        for (WidgetID id : followed) shown += Enabled(id) ? "1" : "0";
        return shown;
    };
    {
        hosttest::DocumentFixture other;
        // Creating the second document may leave it in front, so the previewed one is activated
        // before the preview opens on it.
        Activate(doc_->Doc());
        OpenDataPreview();
        // Record 2 of 5 with one copy each has a whole record on either side, so the range gives
        // neither whole-record button a reason to be disabled.
        Do(R"({ "press": "0x1B9C32" })");
        EXPECT_EQ(enabling(), "1111");
        // Bringing a document that is already open to the front closes the
        // preview as well (the document watch's rule), so it never steps
        // through records of a document that is not in front.
        Activate(other.Doc());
        EXPECT_EQ(Window(), nullptr);
        EXPECT_EQ(DataPreviewOpen, 0);
        Activate(doc_->Doc());
    }
    // Opened with no document in front, it has no document to follow.
    doc_.reset();
    OpenDataPreview();
    ASSERT_TRUE(Window());
    EXPECT_FALSE(Enabled(kPreviewGoTo));
    EXPECT_FALSE(Enabled(kPreviewForwardWhole));
    EXPECT_FALSE(Enabled(kPreviewBackWhole));
    EXPECT_FALSE(Enabled(kPreviewRecordText));
    // The single step is not among the widgets that follow the document, so it stays usable with
    // none in front.
    EXPECT_TRUE(Enabled(kPreviewForwardOne));
    // Another document coming to the front closes the preview through its
    // hook (the document watch's rule); nothing of it is left behind.
    hosttest::DocumentFixture other;
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(DataPreviewOpen, 0);
}

TEST_F(DataPreview, ALinkThatCannotBeReadShowsEmptyAndTheLaterLinksTheirValues) {
    // Field links cannot be read while the definition's import table is
    // missing; a function link needs no reading and comes after them.
    ExtractionRecord function{};
    // For a function link the list shows FNC as the code and the function's name as the value,
    // whatever the record.
    function.type = 0;
    recordtest::Set(function.dataFunctionName, "_Date");
    ASSERT_EQ(PutExtractionRecordIn(LoadedRecordDefinitionSets, CurrentRecordDefinition, recordtest::P("Today"),
                                    &function, 0),
              0);
    OpenDataPreview();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"City 002 Paris", "Default Link  ", "Pic 004 p1.jpg",
                                                "Today FNC _Date", "Zip 003 75"}));
    // Switching on a table that does not exist makes the field links fail without touching the
    // data file.
    CurrentRecordDefinition->importTransTableOn = 1;
    recordtest::Set(CurrentRecordDefinition->importTransTable, "No Such Table");
    int32_t index = 0, flags = 0;
    PStr255 name{}, code{};
    PMString value;
    // Confirms that reading a link really fails now. Otherwise the empty rows below could have
    // another cause.
    ASSERT_NE(GetLinkValueForCurrentRecord(&index, name, code, &value, 0, &flags, 1), 0);
    Do(R"({ "press": "0x1B9C32" })");  // record 2: no row keeps record 1's value
    // Record 2 would give Rome, p2.jpg and 00. Each field link is empty instead, and Today still
    // has its value, so one failed link does not end the pass over the others.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"City 002 ", "Default Link  ", "Pic 004 ", "Today FNC _Date",
                                                "Zip 003 "}));
    CurrentRecordDefinition->importTransTableOn = 0;
}

// Over a source module a lookup can fail in the module itself: the preview
// is told to close, and no row keeps the values of the record before.
class DataPreviewOverModule : public DataPreview {
protected:
    DataPreviewOverModule() : DataPreview({"OutsideSql"}) {}
    // Replaces the base SetUp altogether: there is no text data here, and the definition is built
    // by hand over an SQLite database.
    void SetUp() override {
        Open("preview");
        const std::filesystem::path database = own / "people.db";
        bustest::MakeSqliteDatabase(database, "CREATE TABLE people (key TEXT, name TEXT, city TEXT);"
                                              "INSERT INTO people VALUES ('k', 'Ann', 'Paris');");
        // Allocated with NewPtrClear, so TearDown has to release it with DisposePtr.
        definition_ = static_cast<RecordDefinition*>(NewPtrClear(sizeof(RecordDefinition)));
        InitNewRecordDefinition(definition_);
        recordtest::Set(definition_->name, "People");
        recordtest::Set(definition_->odbcDataSourceName, database.string());
        definition_->dataAccessMode = kAccessSqlModule;
        const char* const queries[] = {"SELECT name FROM people", "SELECT city FROM people",
                                       "SELECT key FROM people"};
        const char* const names[] = {"Alpha", "Beta", "Gamma"};
        for (int i = 0; i < 3; ++i) {
            recordtest::Set(links_[i].name, names[i]);
            links_[i].sqlFragment.on = 1;
            recordtest::Set(links_[i].sqlFragment.text, queries[i]);
            // The definition points at the fixture's own records. A test can therefore change a
            // query through links_ and the definition sees it at once.
            definition_->extractionRecords[i] = &links_[i];
        }
        DataSource* source = nullptr;
        int16_t sourceStatus = -1;
        ASSERT_EQ(GetRecord(definition_, 1, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, nullptr), 0);
        ASSERT_NE(source, nullptr);
        // The table has a single row, but a count of 3 makes record 2 a valid step. The queries
        // name no record, so Alpha still reads Ann there.
        Preview(definition_, source, 3);
    }
    void TearDown() override {
        // The order matters: the window closes first, while its definition and source still exist.
        // Then the run's state lets go of both, the sources are shut down, and only then is the
        // definition disposed of.
        DataPreview::TearDown();
        MergeState.outputDefinition = nullptr;
        MergeState.outputDataSource = nullptr;
        ShutdownDataSources(0);
        // The links are members of the fixture and not allocated with the definition, so the
        // pointers are cleared before the definition goes.
        for (auto& link : definition_->extractionRecords) link = nullptr;
        DisposePtr(definition_);
    }
    RecordDefinition* definition_ = nullptr;
    ExtractionRecord links_[3]{};
};

TEST_F(DataPreviewOverModule, AModuleFailureClosesThePreviewAndLeavesNoEarlierValue) {
    OpenDataPreview();
    ASSERT_TRUE(Window());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Alpha  Ann", "Beta  Paris", "Gamma  k"}));
    // Only the second of the three links is broken, which leaves one good link before it and one
    // after it.
    recordtest::Set(links_[1].sqlFragment.text, "SELECT nothing FROM nowhere");
    Do(R"({ "press": "0x1B9C32" })");
    EXPECT_EQ(Current(), 2);
    // Alpha was read before the failure and keeps its value. Gamma is empty although its own query
    // is sound, because a module failure ends the pass, unlike the unreadable links of the missing
    // import table.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Alpha  Ann", "Beta  ", "Gamma  "}))
        << "the failed link and the links after it are empty, not the first record's";
    ASSERT_TRUE(Window()) << "the close request is taken at the next notification";
    // This step back would lead to record 1. The pending close request is taken instead, so the
    // window goes and the record stays at 2.
    Do(R"({ "press": "0x1B9C31" })");
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(DataPreviewOpen, 0);
    EXPECT_EQ(Current(), 2) << "a closing preview moves no record";
}

TEST_F(DataPreview, TheCompactModeShrinksTheListAreaAndFullModePutsItBack) {
    OpenDataPreview();
    InterfacePtr<IPanelControlData> panel(Window(), IID_IPANELCONTROLDATA);
    PMRect full;
    // The full frame is measured before the first toggle, so the way back can be compared with it
    // as a whole rectangle.
    GetWidgetFrame(panel, kPreviewListArea, &full);
    Do(R"({ "press": "0x1B9C3B" }, { "check": "0x1B9C3A", "visible": false }, { "check": "0x1B9C2D", "visible": false })");
    PMRect compact;
    GetWidgetFrame(panel, kPreviewListArea, &compact);
    EXPECT_EQ(compact.Right(), 696);
    EXPECT_EQ(compact.Bottom(), 44);
    // The same button switches both ways.
    Do(R"({ "press": "0x1B9C3B" }, { "check": "0x1B9C3A", "visible": true }, { "check": "0x1B9D1D", "visible": false })");
    PMRect back, list;
    GetWidgetFrame(panel, kPreviewListArea, &back);
    GetWidgetFrame(panel, kPreviewList, &list);
    EXPECT_EQ(back, full);
    // The list's frame is relative to the area that holds it, so its edges are compared with the
    // area's width less 20 and height less 42, not with the area's own coordinates.
    EXPECT_EQ(list.Right(), full.Right() - full.Left() - 20);
    EXPECT_EQ(list.Bottom(), full.Bottom() - full.Top() - 42);
}

TEST_F(DataPreview, ClosingKeepsThePositionAndTheOptionAndWritesTheFile) {
    // Cleared first, so that the 1 found after closing can only have been set in between.
    OutputRun().outputRunStopped = 0;
    OpenDataPreview();
    Window()->Move(120, 140);
    // The widget's state and the stored option use different values: state 2 is kept as option 1.
    Do(R"({ "set": "0x1B9C3A", "state": 2 })");
    Do(R"({ "press": "0x1B9C2F" })");
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(AppPrefs().dataPreviewLeft, 120);
    EXPECT_EQ(AppPrefs().dataPreviewTop, 140);
    EXPECT_EQ(AppPrefs().dataPreviewCheckOption, 1);
    EXPECT_EQ(OutputRun().outputRunStopped, 1) << "the running preview is asked to stop";
    // The value in memory is spoiled before reading back, so a 120 afterwards must have come from
    // the file.
    AppPrefs().dataPreviewLeft = 0;
    ReadAppPrefs();
    EXPECT_EQ(AppPrefs().dataPreviewLeft, 120) << "written to the preferences file";
}

}  // namespace
