// The process-document dialog: when OK may be pressed, the batch and page
// range checks, the page fields and the range drop-down, the copy-fit
// entries and what the module hears, what is kept for the next time, and
// what the merge start does after Cancel.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "MergeDialogsTestSupport.h"
#include "bus/ModuleCodes.h"
#include "core/prefs/AppPrefs.h"
#include "engine/run/MergeRun.h"
#include "engine/state/VNCVMergeState.h"
#include "ui/merge/ProcessDocumentDialog.h"

namespace {

using namespace uimergetest;

// Runs the process-document dialog from scripts, first alone through RunProcessDocumentDialog and
// later inside StartMerge, and checks what it leaves behind. The page range goes to MergeState for
// the coming merge, while the mode and the copy-fit and rules choices go to AppPrefs, so the tests
// look at both after OK and after Cancel. MergeState is a global, so SetUp zeroes the range and
// the pending flags, and a test that ends with a merge pending clears it again.
class ProcessDocumentDialog : public MergeDialogTest {
protected:
    void SetUp() override {
        MergeDialogTest::SetUp();
        SetDefaultAppPrefs(false);
        MergeState.firstPage = MergeState.lastPage = 0;
        MergeState.mergePending = MergeState.reportFlag = MergeState.mergeDataFlag = 0;
    }
    // Runs the dialog over `actions` (then `extraSteps`); true when confirmed.
    static bool Run(const std::string& actions, const std::string& extraSteps = "") {
        // `extraSteps` follows the dialog's entry inside the same array, so it has to begin with a
        // comma.
        Script(R"([ { "dialog": 263, "do": [ )" + actions + " ] } " + extraSteps + " ]");
        return RunProcessDocumentDialog() == 0;
    }
    static std::string FileBytes() {
        IDFile file;
        GetAppPrefsFile(&file);
        std::ifstream in(file.GetPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ProcessDocumentDialog, WithoutADocumentOnlyTheBatchCanBeConfirmed) {
    const struct {
        int mode;
        bool enabled;
    } rows[] = {{0, false}, {1, false}, {2, true}, {3, false}};
    // One script walks through all four modes in a single opening. Each row ends with a comma, so
    // the Cancel step has to follow the last one.
    std::string actions;
    for (const auto& row : rows)
        actions += R"({ "set": "0x1DB40F", "select": )" + std::to_string(row.mode) +
                   R"( }, { "check": "kOKButtonWidgetID", "enabled": )" + (row.enabled ? "true" : "false") + " }, ";
    EXPECT_FALSE(Run(actions + R"({ "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    // With a document in front every mode may be confirmed.
    hosttest::DocumentFixture doc;
    // Mode 3 was refused in the rows above, so the open document is what enables OK here.
    EXPECT_FALSE(Run(R"({ "set": "0x1DB40F", "select": 3 }, { "check": "kOKButtonWidgetID", "enabled": true },
                        { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(ProcessDocumentDialog, ABatchNeedsEveryDocumentClosed) {
    hosttest::DocumentFixture doc;
    // OK is enabled for the batch, but pressing it with a document open raises the alert, returns
    // the focus to the mode drop-down and keeps the dialog open, so the script still has to
    // cancel.
    EXPECT_FALSE(Run(R"({ "set": "0x1DB40F", "select": 2 }, { "press": "kOKButtonWidgetID" },
                        { "expectFocus": "0x1DB40F" }, { "press": "kCancelButtonWidgetID" })",
                     R"(, { "alert": { "text": "You must close all documents before processing a batch.", "kind": "error" },
                            "press": 1 })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(AppPrefs().mergeDialogChoice, 0) << "Cancel stores nothing";
}

TEST_F(ProcessDocumentDialog, APageRangeOutsideTheDocumentIsRefusedOnTheFieldAtFault) {
    hosttest::DocumentFixture doc(0, NewDocumentSettings{.pageCount = 10});
    // `n` only labels the row in failure messages; `focus` names the field that must have the
    // focus after the refusal.
    const struct {
        int n;
        const char* first;
        const char* last;
        const char* focus;  // empty: accepted
    } rows[] = {
        {1, "3", "2", "0x1B9C8D"},  // last before first
        {2, "1", "11", "0x1B9C8F"},
        {3, "0", "4", "0x1B9C8D"},
        {4, "x", "4", "0x1B9C8D"},   // not a number reads as 0
        {5, "5", "", "0x1B9C8D"},  // an empty last page reads as 0: before the first
        {6, "99999999999", "4", "0x1B9C8D"},  // beyond 32 bits
        {7, "4", "10", ""},
    };
    for (const auto& row : rows) {
        // Each row is judged by its own events; those of the row before are dropped.
        ClearEvents();
        const bool refused = *row.focus != 0;
        const std::string fill = R"({ "set": "0x1DB416", "select": 1 }, { "set": "0x1B9C8D", "text": ")" +
                                 std::string(row.first) + R"(" }, { "set": "0x1B9C8F", "text": ")" + row.last +
                                 R"(" }, { "press": "kOKButtonWidgetID" })";
        // A refused row leaves the dialog open, so its script goes on to check the focus and
        // cancel. The accepted row has already closed the dialog with OK, and further steps would
        // have nothing to act on.
        const bool confirmed =
            Run(fill + (refused ? std::string(R"(, { "expectFocus": ")") + row.focus +
                                      R"(" }, { "press": "kCancelButtonWidgetID" })"
                                : ""),
                refused ? R"(, { "alert": { "contains": "from 1 to 10,", "kind": "error" }, "press": 1 })" : "");
        EXPECT_EQ(confirmed, !refused) << "row " << row.n;
        EXPECT_EQ(Unexpected(), "") << "row " << row.n;
    }
    // The accepted row comes last, so 4 and 10 are its values.
    EXPECT_EQ(MergeState.firstPage, 4);
    EXPECT_EQ(MergeState.lastPage, 10);
}

TEST_F(ProcessDocumentDialog, TypingAPageChoosesTheRangeAndAllPagesEmptiesTheFields) {
    hosttest::DocumentFixture doc(0, NewDocumentSettings{.pageCount = 4});
    // Typing a page moves the drop-down from entry 0 to entry 1. Going back to all pages, by the
    // drop-down or by 0x1B9C8B, empties both fields, so the 2 and 3 typed before must not reach
    // the merge.
    EXPECT_TRUE(Run(R"({ "check": "0x1DB416", "select": 0 }, { "set": "0x1B9C8F", "text": "3" },
                       { "check": "0x1DB416", "select": 1 }, { "set": "0x1B9C8D", "text": "2" },
                       { "set": "0x1DB416", "select": 0 }, { "check": "0x1B9C8D", "text": "" },
                       { "check": "0x1B9C8F", "text": "" }, { "check": "0x1DB416", "select": 0 },
                       { "set": "0x1B9C8D", "text": "2" }, { "set": "0x1B9C8F", "text": "3" },
                       { "set": "0x1B9C8B", "state": 2 }, { "check": "0x1B9C8D", "text": "" },
                       { "check": "0x1B9C8F", "text": "" }, { "set": "0x1DB416", "select": 0 },
                       { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    // A range of 0 to 0 stands for all pages.
    EXPECT_EQ(MergeState.firstPage, 0) << "all pages";
    EXPECT_EQ(MergeState.lastPage, 0);
}

TEST_F(ProcessDocumentDialog, TheModeIsKeptAndTheRangeStartsAtAllPagesAgain) {
    hosttest::DocumentFixture doc(0, NewDocumentSettings{.pageCount = 4});
    // The range is never chosen in the drop-down here; typing the pages is enough for 2 and 3 to
    // be taken.
    EXPECT_TRUE(Run(R"({ "set": "0x1DB40F", "select": 3 }, { "set": "0x1B9C8D", "text": "2" },
                       { "set": "0x1B9C8F", "text": "3" }, { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(AppPrefs().mergeDialogChoice, 3);
    EXPECT_EQ(MergeState.firstPage, 2);
    EXPECT_EQ(MergeState.lastPage, 3);
    const std::string written = FileBytes();
    // Reloads the block from the file, so the next check tests what was written and not what was
    // still in memory.
    ReadAppPrefs();
    EXPECT_EQ(AppPrefs().mergeDialogChoice, 3) << "written to the preferences file";
    // The second opening shows the stored mode but an empty range, although MergeState still holds
    // 2 and 3. The changes made before Cancel must reach neither place.
    EXPECT_FALSE(Run(R"({ "check": "0x1DB40F", "select": 3 }, { "check": "0x1DB416", "select": 0 },
                        { "check": "0x1B9C8D", "text": "" }, { "check": "0x1B9C8F", "text": "" },
                        { "set": "0x1DB40F", "select": 1 }, { "set": "0x1B9C8D", "text": "1" },
                        { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(AppPrefs().mergeDialogChoice, 3) << "Cancel stores nothing";
    EXPECT_EQ(FileBytes(), written);
    EXPECT_EQ(MergeState.firstPage, 2);
}

TEST_F(ProcessDocumentDialog, CopyFitEntriesComeFromTheModuleAndTheStoredChoiceIsTold) {
    RestartHost({.copyFit = true, .rules = false});
    SetDefaultAppPrefs(false);
    hosttest::DocumentFixture doc;
    AppPrefs().copyFitAvailable = 1;
    AppPrefs().copyFitOn = 1;
    AppPrefs().copyFitSetting = 4;
    AppPrefs().rulesOn = 1;
    AppPrefs().rulesOption = 1;
    // The stored setting 4 shows as entry 4, and the rules option 1 as entry 2. Choosing entry 0
    // for copy fitting turns it off; choosing entry 1 for the rules leaves them on with option 0.
    EXPECT_TRUE(Run(R"({ "set": "0x1B9C87", "select": 1 }, { "check": "0x1DB411", "select": 4 },
                       { "check": "0x1DB413", "select": 2 },
                       { "set": "0x1DB411", "select": 11 }, { "check": "0x1DB411", "selectText": "Copy fit all" },
                       { "set": "0x1DB411", "select": 0 }, { "set": "0x1DB413", "select": 1 },
                       { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(CopyFitCalls(906), 10u) << "a name for each entry 1 to 10";
    std::vector<int16_t> told;
    CopyFitCalls(907, &told);
    // Only the stored 4 is told to the module. Entries 11 and 0, chosen while the dialog was open,
    // are not.
    EXPECT_EQ(told, std::vector<int16_t>{4});
    EXPECT_EQ(AppPrefs().copyFitOn, 0);
    EXPECT_EQ(AppPrefs().rulesOn, 1);
    EXPECT_EQ(AppPrefs().rulesOption, 0);
    // Entry 12 is not told.
    AppPrefs().copyFitOn = 1;
    AppPrefs().copyFitSetting = 12;
    EXPECT_FALSE(Run(R"({ "set": "0x1B9C87", "select": 1 }, { "check": "0x1DB411", "select": 12 },
                        { "press": "kCancelButtonWidgetID" })"));
    // The calls add up over the openings, so a count still at 1 means that this opening told the
    // module nothing.
    EXPECT_EQ(CopyFitCalls(907), 1u);
    // Without copy-fit modules the drop-down says so and OK keeps the stored choice.
    AppPrefs().copyFitAvailable = 0;
    // OK is pressed with copy fitting unavailable. The stored 12 must survive, so the message
    // shown in the drop-down is not taken for a choice.
    EXPECT_TRUE(Run(R"({ "set": "0x1B9C87", "select": 1 },
                       { "check": "0x1DB411", "selectText": "Copy fitting not installed" },
                       { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(CopyFitCalls(907), 1u);
    EXPECT_EQ(AppPrefs().copyFitOn, 1);
    EXPECT_EQ(AppPrefs().copyFitSetting, 12);
}

TEST_F(ProcessDocumentDialog, ACancelledDialogLeavesTheMergeStartWithNothingToDo) {
    hosttest::DocumentFixture doc;
    AppPrefs().showMergeDialog = 1;
    MergeState.mergePending = 0;
    // A range other than zero is set first, so a Cancel that reset it would be noticed.
    MergeState.firstPage = 2;
    MergeState.lastPage = 3;
    const VNCVAppPrefsRec before = AppPrefs();
    Script(R"([ { "dialog": 263, "do": [ { "set": "0x1DB40F", "select": 1 }, { "press": "kCancelButtonWidgetID" } ] } ])");
    // The merge start returns 0 after Cancel as well as after OK, so the pending flag is what
    // tells the two apart.
    EXPECT_EQ(StartMerge(0, -1), 0);
    EXPECT_EQ(Unexpected(), "");
    // No steps left over means that the dialog really opened; a dialog that never appeared would
    // not count as an unexpected event.
    EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u);
    EXPECT_EQ(MergeState.mergePending, 0);
    EXPECT_EQ(MergeState.reportFlag, 0);
    EXPECT_EQ(MergeState.firstPage, 2);
    EXPECT_EQ(std::memcmp(&before, &AppPrefs(), sizeof before), 0);
    // Confirmed with the report mode, the merge start opens the report set-up.
    Script(R"([ { "dialog": 263, "do": [ { "set": "0x1DB40F", "select": 1 }, { "press": "kOKButtonWidgetID" } ] },
                { "dialog": 262, "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(StartMerge(0, -1), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(MergeState.mergePending, 1);
    EXPECT_EQ(MergeState.reportFlag, 1);
    MergeState.mergePending = 0;
    MergeState.reportFlag = 0;
}

TEST_F(ProcessDocumentDialog, TheBatchModeGoesOnToTheBatchDialogAndMakesTheBatchPending) {
    AppPrefs().showMergeDialog = 1;
    // No document is open, as the batch mode requires. "Orders" can be chosen because SetUp's
    // definition set holds it.
    Script(R"([ { "dialog": 263, "do": [ { "set": "0x1DB40F", "select": 2 }, { "press": "kOKButtonWidgetID" } ] },
                { "dialog": 270, "do": [ { "set": "0x1B9D54", "state": 0 }, { "set": "0x1B9D4A", "state": 0 },
                                         { "set": "0x1B9D5A", "selectText": "Orders" },
                                         { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(StartMerge(0, -1), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u);
    EXPECT_EQ(AppPrefs().mergeDialogChoice, 2);
    EXPECT_EQ(MergeState.batchFlag, 1);
    EXPECT_EQ(MergeState.mergePending, 1);
    EXPECT_EQ(MergeState.mergeDataFlag, 0);
    // SetUp does not zero batchFlag, so it has to be cleared here or a later test would start with
    // it set.
    MergeState.batchFlag = MergeState.mergePending = 0;
    AppPrefs().batchModeFlag = 0;
}

}  // namespace
