// The batch process dialog and the report set-up dialog: the checks of
// OK in their order, the suffix of saved copies, the record definition
// offered, the enabling that follows the merge and report switches and the
// report type, the report set-up opened from the batch dialog, and the
// document count that follows the batch list dialog.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "IDialog.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "MergeDialogsTestSupport.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetLookup.h"
#include "engine/state/VNCVMergeState.h"
#include "reports/batch/CorvaneBatch.h"
#include "reports/utilities/MergeKinds.h"
#include "ui/merge/BatchProcessDialog.h"
#include "ui/merge/StartDialogIDs.h"
#include "ui/merge/ReportSetupDialog.h"

namespace {

using namespace uimergetest;

// Plays scripted user steps against the batch process dialog (270) and the report set-up dialog
// (262) and checks what they leave in the preferences, the batch list and the merge state. A test
// first fills those globals, then hands over a script, then opens the dialog; the script also
// answers the alerts and further dialogs that come up meanwhile. Afterwards Unexpected() has to be
// empty. The globals outlive a test, so SetUp starts each one from default preferences, an empty
// list and lowered flags.
class StartSetUpDialogs : public MergeDialogTest {
protected:
    void SetUp() override {
        MergeDialogTest::SetUp();
        SetDefaultAppPrefs(false);
        SetBatchList(0);
        MergeState.mergePending = 0;
        MergeState.reportFlag = 0;
    }
    // The list and the flags are emptied before the base class takes its part down, so no later
    // test finds a batch or a pending run.
    void TearDown() override {
        SetBatchList(0);
        MergeState.mergePending = MergeState.reportFlag = MergeState.mergeDataFlag = 0;
        MergeDialogTest::TearDown();
    }
    // Replaces the list rather than adding to it, so a count of 0 empties it. A count of 2 gives
    // doc0.indd and doc1.indd in the test folder; only the paths are made here, no files.
    void SetBatchList(int count) {
        CorvaneBatch.state.fileList.clear();
        for (int i = 0; i < count; ++i) {
            BatchFileEntry entry;
            entry.file = IDFile((folder_ / ("doc" + std::to_string(i) + ".indd")).string());
            CorvaneBatch.state.fileList.push_back(entry);
        }
    }
    // Wraps the actions in a script for dialog 270 and returns the dialog's answer: true after OK,
    // false after Cancel. The extra steps are spliced in behind the dialog's own closing brace, so
    // they have to begin with a comma.
    static bool RunBatch(const std::string& actions, const std::string& extraSteps = "") {
        Script(R"([ { "dialog": 270, "do": [ )" + actions + " ] } " + extraSteps + " ]");
        return OpenBatchProcessDialog();
    }
    // Continues an action list that is still open: OK is pressed, the focus must land on the
    // widget, and Cancel ends the dialog. Then it closes the list and adds the step for the error
    // alert. The alert's own closing brace is left out, so the caller has to append it together
    // with the bracket that ends the script.
    static std::string Refused(const char* widget, const char* alert) {
        return std::string(R"(, { "press": "kOKButtonWidgetID" }, { "expectFocus": ")") + widget +
               R"(" }, { "press": "kCancelButtonWidgetID" } ] }, { "alert": { "contains": ")" + alert +
               R"(", "kind": "error" }, "press": 1 )";
    }
    // Reads the preferences file whole. Binary mode keeps the bytes as they are on disk, so two
    // results can be compared exactly; a file that can't be opened gives an empty string.
    static std::string FileBytes() {
        IDFile file;
        GetAppPrefsFile(&file);
        std::ifstream in(file.GetPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Picks a real record definition, so that a row of the next test is not refused on that account.
constexpr char kChooseOrders[] = R"({ "set": "0x1B9D5A", "selectText": "Orders" })";

// 0x1B9D54 is the merge switch and 0x1B9D4A the report switch; state 0 is off and 2 is on. Rows 1
// to 3 show that an empty list is refused as soon as either is on, and accepted when both are off.
TEST_F(StartSetUpDialogs, TheBatchChecksComeInTheirOrder) {
    const char* const empty = "batch list is empty";
    // Rows 4 and 5 stand on both sides of the suffix limit: 1234567 has 7 characters and passes,
    // 12345678 has 8 and is refused. Row 6 shows that an empty suffix is accepted. Rows 7 to 12
    // each bring one thing a file name may not have: a slash, a backslash, a colon, a control
    // character, leading dots, a bar. Rows 13 and 14 differ only in 0x1B9D4B, which has to be on
    // when a report is wanted.
    const struct {
        // Names the row in a failure message; it plays no part in the check.
        int n;
        int files;
        const char* actions;
        const char* widget;  // empty: accepted
        const char* alert;
    } rows[] = {
        {1, 0, R"({ "set": "0x1B9D4A", "state": 0 }, { "set": "0x1B9D54", "state": 0 })", "", ""},
        {2, 0, R"({ "set": "0x1B9D4A", "state": 2 }, { "set": "0x1B9D54", "state": 0 })", "0x1B9D68", empty},
        {3, 0, R"({ "set": "0x1B9D4A", "state": 0 }, { "set": "0x1B9D54", "state": 2 })", "0x1B9D68", empty},
        {4, 2, R"({ "set": "0x1B9D60", "state": 2 }, { "set": "0x1B9D62", "text": "1234567" })", "", ""},
        {5, 2, R"({ "set": "0x1B9D60", "state": 2 }, { "set": "0x1B9D62", "text": "12345678" })", "0x1B9D62",
         "at most 7 characters"},
        {6, 2, R"({ "set": "0x1B9D60", "state": 2 }, { "set": "0x1B9D62", "text": "" })", "", ""},
        {7, 2, R"({ "set": "0x1B9D60", "state": 2 }, { "set": "0x1B9D62", "text": "_v/1" })", "0x1B9D62", "file names"},
        {8, 2, R"({ "set": "0x1B9D60", "state": 2 }, { "set": "0x1B9D62", "text": "_v\\1" })", "0x1B9D62", "file names"},
        {9, 2, R"({ "set": "0x1B9D60", "state": 2 }, { "set": "0x1B9D62", "text": "c:x" })", "0x1B9D62", "file names"},
        {10, 2, R"({ "set": "0x1B9D60", "state": 2 }, { "set": "0x1B9D62", "text": "a\u0001" })", "0x1B9D62", "file names"},
        {11, 2, R"({ "set": "0x1B9D60", "state": 2 }, { "set": "0x1B9D62", "text": "..x" })", "0x1B9D62", "file names"},
        {12, 2, R"({ "set": "0x1B9D60", "state": 2 }, { "set": "0x1B9D62", "text": "a|b" })", "0x1B9D62", "file names"},
        {13, 2, R"({ "set": "0x1B9D4A", "state": 2 }, { "set": "0x1B9D4B", "state": 0 })", "0x1B9D4B",
         "one report for the whole batch"},
        {14, 2, R"({ "set": "0x1B9D4A", "state": 2 }, { "set": "0x1B9D4B", "state": 2 })", "", ""},
    };
    for (const auto& row : rows) {
        // An accepted row stores its settings, so the defaults are put back each time; otherwise
        // row 4's saving of copies would reach row 5 and later ones.
        SetDefaultAppPrefs(false);
        AppPrefs().reportUnassignedKeys = 1;
        AppPrefs().proofOption = 0;  // no report unless the row turns it on
        SetBatchList(row.files);
        ClearEvents();
        // The widget name doubles as the marker: an empty string has the terminating zero as its
        // first character.
        const bool refused = *row.widget != 0;
        // Both endings leave their last object open, the alert after a refusal and the dialog
        // after a plain OK. The same closing brace and bracket therefore completes either script.
        Script(std::string(R"([ { "dialog": 270, "do": [ )") + row.actions + ", " + kChooseOrders +
               (refused ? Refused(row.widget, row.alert) : std::string(R"(, { "press": "kOKButtonWidgetID" } ] )")) +
               "} ]");
        // A refused row still has to end the dialog, which the Cancel in Refused() does, so the
        // call returns false for it.
        EXPECT_EQ(OpenBatchProcessDialog(), !refused) << "row " << row.n;
        EXPECT_EQ(Unexpected(), "") << "row " << row.n << "\n" << AlertTexts();
    }
    // The last row was taken as the dialog showed it.
    EXPECT_EQ(AppPrefs().proofOption, 2);
    // Row 14 turned on 0x1B9D4A and 0x1B9D4B; their state 2 is stored unchanged in proofOption and
    // keepBatchReports.
    EXPECT_EQ(AppPrefs().keepBatchReports, 2);
    EXPECT_EQ(AppPrefs().useDocumentNameForOutput, 0);
    // The definition is stored by its name, not by its place in the list, which is why the next
    // test can store a name that no entry has.
    EXPECT_EQ(Str(AppPrefs().outputBaseName), "Orders");
}

// With no entry called Vanished the pop-up falls back to entry 0, Default Definition. OK refuses
// that entry although merge and report are both off, so this check does not depend on the two
// switches.
TEST_F(StartSetUpDialogs, AStoredDefinitionThatIsGoneOffersTheFirstEntryWhichOkRefuses) {
    SetP(AppPrefs().outputBaseName, "Vanished");
    // With merge and report off the empty batch list is accepted, so the alert that comes is the
    // one about the definition.
    AppPrefs().mergeDocuments = 0;
    AppPrefs().proofOption = 0;
    EXPECT_FALSE(RunBatch(R"({ "check": "0x1B9D5A", "select": 0 }, { "check": "0x1B9D5A", "selectText": "Default Definition" },
                            { "press": "kOKButtonWidgetID" }, { "expectFocus": "0x1B9D5A" },
                            { "press": "kCancelButtonWidgetID" })",
                         R"(, { "alert": { "contains": "own record definition", "kind": "error" }, "press": 1 })"));
    EXPECT_EQ(Unexpected(), "");
    // A name that is there is offered again.
    SetP(AppPrefs().outputBaseName, "Orders");
    EXPECT_FALSE(RunBatch(R"({ "check": "0x1B9D5A", "selectText": "Orders" }, { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
}

// 0x1B9D60 is the switch for saving under a new name. Merge off must clear it as well as disable
// it, and merge on again must show it as 2, as it was at the start. 0x1B9D4B and 0x1B9D4C are
// disabled from the beginning because the report is off.
TEST_F(StartSetUpDialogs, MergeOffTurnsSavingUnderANewNameOffAndTheSuffixWithIt) {
    AppPrefs().mergeDocuments = 1;
    AppPrefs().saveBatchCopies = 1;
    AppPrefs().proofOption = 0;
    // Merge is turned off a second time before OK because the batch list is empty here: with merge
    // on, OK would be refused.
    EXPECT_TRUE(RunBatch(R"({ "check": "0x1B9D62", "enabled": true }, { "check": "0x1B9D4B", "enabled": false },
                           { "check": "0x1B9D4C", "enabled": false },
                           { "set": "0x1B9D54", "state": 0 }, { "check": "0x1B9D60", "state": 0 },
                           { "check": "0x1B9D60", "enabled": false }, { "check": "0x1B9D62", "enabled": false },
                           { "check": "0x1B9D61", "enabled": false }, { "set": "0x1B9D54", "state": 2 },
                           { "check": "0x1B9D60", "state": 2 }, { "check": "0x1B9D62", "enabled": true },
                           { "set": "0x1B9D54", "state": 0 }, )" + std::string(kChooseOrders) +
                         R"(, { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(AppPrefs().mergeDocuments, 0);
    // The preference started as 1, so the 0 shows that the cleared switch was stored and not the
    // earlier choice.
    EXPECT_EQ(AppPrefs().saveBatchCopies, 0);
}

// The button 0x1B9D48 opens the batch list dialog (271) on top of dialog 270, and 0x1B9D72 empties
// the list there. The count must go from 2 to 0 while dialog 270 is still open.
TEST_F(StartSetUpDialogs, TheDocumentCountFollowsTheBatchListDialog) {
    SetBatchList(2);
    EXPECT_FALSE(RunBatch(R"({ "check": "0x1B9D68", "text": "2" }, { "press": "0x1B9D48" },
                            { "check": "0x1B9D68", "text": "0" }, { "press": "kCancelButtonWidgetID" })",
                          R"(, { "dialog": 271, "plugin": "0x1B9B00",
                                 "do": [ { "press": "0x1B9D72" }, { "press": "kOKButtonWidgetID" } ] })"));
    EXPECT_EQ(Unexpected(), "");
    // The list stays empty although the batch dialog was cancelled: OK in dialog 271 settles it,
    // and the outer Cancel does not bring the two files back.
    EXPECT_TRUE(CorvaneBatch.state.fileList.empty());
}

// Entry 1 of 0x1B9C63 is the data export, which the later tests find stored as report type 2. The
// test goes there and back, so that the enabling is shown to return as well as to go.
TEST_F(StartSetUpDialogs, TheDataExportTurnsOffWhatItDoesNotUse) {
    // Opened modeless so that the call returns with the dialog still up; the test can then act on
    // it in portions and read the sort pop-up in between.
    InterfacePtr<IDialog> dialog(OpenPluginDialogAt(kReportSetupRsrcID, IDialog::kModeless, -1, -1, 0));
    ASSERT_TRUE(dialog);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    // Borrows the script format only for its parser: the actions of the single step are taken out
    // and performed directly on the dialog already open. A failed parse leaves this lambda, not
    // the test.
    auto perform = [&](const std::string& json) {
        std::vector<host::ui::UIStep> steps;
        std::string error;
        ASSERT_TRUE(host::ui::ParseUIScript(R"([ { "dialog": 262, "do": [ )" + json + " ] } ]", &steps, &error)) << error;
        for (const auto& action : steps.at(0).actions)
            EXPECT_TRUE(host::ui::Driver()->Perform(dialog, action, &error)) << error;
    };
    // Gives one digit for each item asked, in the order of the list, so a mismatch shows which
    // item is wrong. A missing pop-up reads as all zeros.
    auto sortItemsEnabled = [&]() {
        std::string shown;
        auto sort = QueryWidgetData<IDropDownListController>(panel, kReportSortPopup);
        for (int32_t item : {1, 3, 4, 6, 7, 8, 9, 10, 11, 12}) shown += sort && sort->IsItemEnabled(item) ? "1" : "0";
        return shown;
    };
    // Enabled for the first report type and disabled for the data export.
    const char* const placeholderOnly[] = {"0x1B9C66", "0x1B9C67", "0x1B9C7F", "0x1B9C68",
                                           "0x1B9C85", "0x1B9C69", "0x1B9C6A", "0x1B9C6C"};
    // Enabled whichever of the two types is chosen.
    const char* const always[] = {"0x1B9C6B", "0x1B9C6D", "0x1B9C6E", "0x1B9C6F",
                                  "0x1B9C73", "0x1B9C74", "0x1B9C76", "0x1B9C80"};
    auto checkBoxes = [&](bool placeholderList) {
        std::string checks;
        for (const char* id : placeholderOnly)
            checks += std::string(R"({ "check": ")") + id + R"(", "enabled": )" + (placeholderList ? "true" : "false") + " }, ";
        for (const char* id : always) checks += std::string(R"({ "check": ")") + id + R"(", "enabled": true }, )";
        // These two stay disabled for both types, so they are checked outside the two lists.
        perform(checks + R"({ "check": "0x1B9C70", "enabled": false }, { "check": "0x1B9C75", "enabled": false })");
    };
    checkBoxes(true);
    EXPECT_EQ(sortItemsEnabled(), "1111111111");
    perform(R"({ "set": "0x1B9C63", "select": 1 })");
    checkBoxes(false);
    // Read against the item list, the digits leave 1, 4, 6 and 7 enabled; 3 and 8 to 12 are off.
    EXPECT_EQ(sortItemsEnabled(), "1011100000");
    perform(R"({ "set": "0x1B9C63", "select": 0 })");
    checkBoxes(true);
    EXPECT_EQ(sortItemsEnabled(), "1111111111");
    // The test opened this modeless dialog itself, so it also has to close it.
    perform(R"({ "press": "kCancelButtonWidgetID" })");
}

// The report set-up opened from 0x1B9D4C works on the batch dialog's copy of the preferences. Its
// merge switch 0x1B9C7E must show 0 although the stored preference is 1, because merge was turned
// off in the batch dialog just before; it is also disabled, as that choice belongs to the batch
// dialog.
TEST_F(StartSetUpDialogs, FromTheBatchDialogTheReportSettingsGoIntoItsCopy) {
    // One file is needed, since OK refuses an empty list while the report is on.
    SetBatchList(1);
    AppPrefs().mergeDocuments = 1;
    AppPrefs().reportType = 1;
    AppPrefs().reportWriteBOM = 0;
    AppPrefs().reportUnassignedKeys = 0;
    // Stored beforehand so that the dialog offers a definition OK accepts, without a step for it
    // in the script.
    SetP(AppPrefs().outputBaseName, "Orders");
    EXPECT_TRUE(RunBatch(R"({ "set": "0x1B9D54", "state": 0 }, { "set": "0x1B9D4A", "state": 2 },
                           { "set": "0x1B9D4B", "state": 2 }, { "press": "0x1B9D4C" }, { "press": "kOKButtonWidgetID" })",
                         R"(, { "dialog": 262, "do": [ { "check": "0x1B9C7E", "enabled": false },
                                                       { "check": "0x1B9C7E", "state": 0 },
                                                       { "check": "0x1B9C56", "enabled": false },
                                                       { "set": "0x1B9C63", "select": 1 },
                                                       { "set": "0x1B9C80", "state": 2 },
                                                       { "set": "0x1B9C73", "state": 2 },
                                                       { "press": "kOKButtonWidgetID" } ] })"));
    EXPECT_EQ(Unexpected(), "");
    // The batch dialog's OK stored its copy whole: the report settings it took over are in it.
    EXPECT_EQ(AppPrefs().reportType, 2);
    // This field and the next hold 1 for a check box in state 2, unlike proofOption below, which
    // holds the 2 itself.
    EXPECT_EQ(AppPrefs().reportWriteBOM, 1);
    EXPECT_EQ(AppPrefs().reportUnassignedKeys, 1);
    EXPECT_EQ(AppPrefs().mergeDocuments, 0);
    EXPECT_EQ(AppPrefs().proofOption, 2);
}

// Runs the report set-up on its own twice with the same two changes, first cancelled and then
// confirmed, so the only difference between the runs is the button that ends them.
TEST_F(StartSetUpDialogs, ACancelledReportSetUpLeavesTheFileAndTheRunAlone) {
    hosttest::DocumentFixture doc;
    // Puts the present preferences on disk first, so that there is a file to compare with after
    // each run.
    WriteAppPrefs();
    const std::string before = FileBytes();
    Script(R"([ { "dialog": 262, "do": [ { "check": "0x1B9C7E", "enabled": true }, { "set": "0x1B9C63", "select": 1 },
                                         { "set": "0x1B9C7E", "state": 0 }, { "press": "kCancelButtonWidgetID" } ] } ])");
    RunReportSetupDialog();
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(AppPrefs().reportType, 1);
    EXPECT_EQ(MergeState.reportFlag, 0);
    EXPECT_EQ(MergeState.mergePending, 0);
    // Confirmed on its own, the merge switch is its own and the file is written.
    Script(R"([ { "dialog": 262, "do": [ { "set": "0x1B9C63", "select": 1 }, { "set": "0x1B9C7E", "state": 0 },
                                         { "press": "kOKButtonWidgetID" } ] } ])");
    RunReportSetupDialog();
    EXPECT_EQ(Unexpected(), "");
    EXPECT_NE(FileBytes(), before);
    // Reads the file back, so the next two checks judge what was written and not what was still in
    // memory.
    ReadAppPrefs();
    EXPECT_EQ(AppPrefs().reportType, 2);
    EXPECT_EQ(AppPrefs().mergeDocuments, 0);
    EXPECT_EQ(MergeState.reportFlag, 1);
    // The report is flagged for the run while merging is not, in line with the merge switch turned
    // off in the script.
    EXPECT_EQ(MergeState.mergeDataFlag, 0);
    MergeState.mergePending = 0;
}

}  // namespace
