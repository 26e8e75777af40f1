// The main preferences dialog: the two kinds of missing-data texts, the
// checks of OK, the layouts of the two product modes, Restore defaults and
// Cancel, the source block of an opening dialog, and what the rules module
// hears.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "DocumentFixture.h"
#include "engine/state/VNCVMergeState.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "alerts/MessageKeys.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "MergeDialogsTestSupport.h"
#include "bus/ModuleCodes.h"
#include "core/ActiveModeWord.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "ui/merge/MainPrefsDialog.h"
#include "ui/merge/MergeDialogIDs.h"

namespace {

using namespace uimergetest;

// Runs the preferences dialog through scripted sessions and compares what they leave behind: the
// global preferences block, the file it is written to, and the calls the rules module recorded. A
// test prepares the block and the mode word, queues a script of widget actions, opens the dialog
// and reads the results back. Unexpected() being empty afterwards means that the script's own
// checks held too. Since block and mode word are global, each test starts from mode 0 and default
// preferences that have just been written to the file.
class MainPrefs : public MergeDialogTest {
protected:
    // The base fixture goes first, because the preferences are written through the host it brings
    // up. Writing the defaults at once keeps block and file equal at the start, which the later
    // byte comparisons build on.
    void SetUp() override {
        MergeDialogTest::SetUp();
        ActiveModeWord = 0;
        SetDefaultAppPrefs(false);
        ASSERT_EQ(WriteAppPrefs(), 0);
    }
    // The mode word outlives the test object, so a test that ended in mode 1 would otherwise hand
    // that mode to whatever runs next.
    void TearDown() override {
        ActiveModeWord = 0;
        MergeDialogTest::TearDown();
    }
    // The actions are pasted into the do list of dialog 251. Extra steps land after that dialog's
    // closing brace, so they must begin with a comma. The result is true when OK was accepted and
    // false when the session ended with Cancel.
    static bool Run(const std::string& actions, const std::string& extraSteps = "") {
        Script(R"([ { "dialog": 251, "do": [ )" + actions + " ] } " + extraSteps + " ]");
        return OpenMainPrefsFromMenu(nullptr);
    }
    // Binary mode prevents newline translation, which would spoil a byte comparison. A file that
    // cannot be opened yields an empty string rather than an error, so it shows up as a mismatch
    // with the block.
    static std::string FileBytes() {
        IDFile file;
        GetAppPrefsFile(&file);
        std::ifstream in(file.GetPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The raw image of the whole record, padding included, so equality with FileBytes() means the
    // file is an exact copy of the block.
    static std::string Bytes(const VNCVAppPrefsRec& prefs) {
        return std::string(reinterpret_cast<const char*>(&prefs), sizeof prefs);
    }
    // Group 0 is the kind shown at popup item 0 and group 1 the kind at item 1. The text is read
    // from the live block, not from a dialog's working values.
    static std::string Text(int group, MissingDataEntry entry) {
        return Str(MissingDataTexts(AppPrefs())[group][entry].text);
    }
    // The offset counts bytes from the start of the block. Copying the bytes avoids any demand on
    // alignment or on the field's declared type.
    static int16_t Word(std::size_t offset) {
        int16_t value = 0;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(&AppPrefs()) + offset, sizeof value);
        return value;
    }
    // Adds one for each recorded call whose selector matches. Without the module's control
    // interface the answer is 0, the same as for a module that heard nothing, so tests that count
    // restart the host with the rules module first.
    static std::size_t RulesCalls(int32_t selector) {
        auto control = bustest::BusTestHost::Control(IID_IRULESMODULE);
        std::size_t n = 0;
        if (control)
            for (const auto& call : control->Calls()) n += call.selector == selector;
        return n;
    }
    // Forgets what the rules module heard at start-up.
    static void ClearRulesCalls() {
        if (auto control = bustest::BusTestHost::Control(IID_IRULESMODULE)) control->ClearCalls();
    }
};

// Edits kind 0, switches to kind 1 and edits that, then goes back and forth once more before OK.
// Each return must show the earlier edits, so the dialog has to save the visible fields on every
// switch. The on and off states are kept per kind as well: 0x1B9B35 is switched off in kind 1 but
// still reads 2, meaning on, in kind 0.
TEST_F(MainPrefs, BothKindsKeepTheirEditsAcrossSwitchesAndOkStoresAllTwelveTexts) {
    ActiveModeWord = 1;  // the kind popup is a Vendora control
    const std::string texts = R"({ "set": "0x1B9B36", "text": "t-nodata" }, { "set": "0x1B9B38", "text": "t-nomatch" },
        { "set": "0x1B9B3A", "text": "t-badtag" }, { "set": "0x1B9B3C", "text": "t-article" },
        { "set": "0x1B9B37", "state": 0 },
        { "set": "0x1B9B34", "select": 1 }, { "check": "0x1B9B36", "text": "No picture data" },
        { "set": "0x1B9B36", "text": "p-nodata" }, { "set": "0x1B9B38", "text": "p-nomatch" },
        { "set": "0x1B9B3A", "text": "p-badtag" }, { "set": "0x1B9B3C", "text": "p-picture" },
        { "set": "0x1B9B35", "state": 0 }, { "check": "0x1B9B36", "enabled": false },
        { "set": "0x1B9B34", "select": 0 }, { "check": "0x1B9B36", "text": "t-nodata" },
        { "check": "0x1B9B37", "state": 0 }, { "check": "0x1B9B38", "enabled": false },
        { "check": "0x1B9B35", "state": 2 },
        { "set": "0x1B9B34", "select": 1 }, { "check": "0x1B9B3C", "text": "p-picture" },
        { "press": "kOKButtonWidgetID" })";
    // The end-of-file and stack-pad texts are not shown in this mode; they
    // must travel with their kind all the same.
    auto& missing = MissingDataTexts(AppPrefs());
    // The script looks for this text right after its first switch to kind 1, so it is set here
    // instead of relying on the defaults.
    SetP(missing[1][kMissingNoData].text, "No picture data");
    SetP(missing[0][kMissingEndOfFile].text, "t-eof");
    SetP(missing[0][kMissingStackPad].text, "t-pad");
    SetP(missing[1][kMissingEndOfFile].text, "p-eof");
    SetP(missing[1][kMissingStackPad].text, "p-pad");
    EXPECT_TRUE(Run(texts));
    EXPECT_EQ(Unexpected(), "");
    // One row per kind, one column per entry in the order of MissingDataEntry. The first four
    // columns are typed by the script; the last two come from the block as set above.
    const char* const expected[2][kMissingDataEntries] = {
        {"t-nodata", "t-nomatch", "t-badtag", "t-article", "t-eof", "t-pad"},
        {"p-nodata", "p-nomatch", "p-badtag", "p-picture", "p-eof", "p-pad"}};
    for (int group = 0; group < 2; ++group)
        for (int entry = 0; entry < kMissingDataEntries; ++entry)
            EXPECT_EQ(Text(group, static_cast<MissingDataEntry>(entry)), expected[group][entry]) << group << "/" << entry;
    // An entry switched off keeps its text: "t-nomatch" and "p-nodata" are stored above although
    // their flags are 0 here. Widget state 2 is stored as 1.
    EXPECT_EQ(MissingDataTexts(AppPrefs())[0][kMissingNoMatch].on, 0);
    EXPECT_EQ(MissingDataTexts(AppPrefs())[1][kMissingNoData].on, 0);
    EXPECT_EQ(MissingDataTexts(AppPrefs())[0][kMissingNoData].on, 1);
    EXPECT_EQ(FileBytes(), Bytes(AppPrefs()));  // the file holds the stored block
}

// Each row types a notes count and a no-data text and presses OK. A refusal leaves the dialog open
// with the focus on the offending field, so the script must then press Cancel to end the session.
// The accepted counts tried are 1 and 3; 0, 7 and a letter are refused.
TEST_F(MainPrefs, OkChecksTheNotesCountAndTheNoDataTextInBothModes) {
    struct Row {
        int n;
        int16_t mode;
        const char* notes;
        const char* noData;
        bool accepted;
        // The widget that must hold the focus after a refusal; empty for accepted rows, where the
        // dialog has closed.
        const char* focus;
    } const rows[] = {
        {1, 0, "7", "none", false, "0x1B9B45"},  // three notes fields exist, whatever the mode
        {2, 1, "7", "none", false, "0x1B9B45"},
        {3, 0, "0", "none", false, "0x1B9B45"},
        {4, 1, "x", "none", false, "0x1B9B45"},
        {5, 0, "3", "none", true, ""},
        {6, 1, "1", "none", true, ""},
        {7, 0, "2", "", false, "0x1B9B36"},
        {8, 1, "2", "", false, "0x1B9B36"},
    };
    for (const Row& row : rows) {
        ActiveModeWord = row.mode;
        // An accepted row changes the block, as row 5 does by storing 3, while refused rows expect
        // to find the default count of 1.
        SetDefaultAppPrefs(false);
        ClearEvents();
        const std::string edits = std::string(R"({ "set": "0x1B9B45", "text": ")") + row.notes +
                                  R"(" }, { "set": "0x1B9B36", "text": ")" + row.noData +
                                  R"(" }, { "press": "kOKButtonWidgetID" })";
        const std::string refused = std::string(R"(, { "expectFocus": ")") + row.focus +
                                    R"(" }, { "press": "kCancelButtonWidgetID" })";
        // Only the empty text is answered with an alert, which needs a step of its own outside the
        // dialog's actions. The refused notes counts script none and just move the focus.
        const std::string alert = std::string(row.focus) == "0x1B9B36"
                                      ? R"(, { "alert": { "text": "The text for missing data must not be empty." }, "press": 1 })"
                                      : "";
        EXPECT_EQ(Run(edits + (row.accepted ? "" : refused), alert), row.accepted) << "row " << row.n;
        EXPECT_EQ(Unexpected(), "") << "row " << row.n;
        // Row 5 types 3 and finds 3 at byte 3136. Row 1 types 7, is refused, and still finds the
        // default 1.
        if (row.accepted) EXPECT_EQ(Word(3136), std::stoi(row.notes)) << "row " << row.n;
        else EXPECT_EQ(Word(3136), 1) << "row " << row.n;
    }
}

// Checks the frames by calling the layout function directly. The dialog is created but not opened,
// so no script is needed.
TEST_F(MainPrefs, EachModePlacesItsWidgetsAtTheirFrames) {
    struct Row {
        uint32_t id;
        // Left, top, right and bottom, first for mode 0 and then for mode 1. The dialog itself,
        // 0x1B9B2E, is 439 high in mode 0 and 459 in mode 1, and button 0x602 moves down by the
        // same 20, from top 399 to 419.
        PMRect corvane, vendora;
    } const rows[] = {
        {0x602, {546, 399, 655, 419}, {546, 419, 655, 439}},    {0x603, {546, 369, 655, 389}, {546, 389, 655, 409}},
        {0x1B9BED, {334, 369, 422, 389}, {334, 389, 422, 409}}, {0x1B9CFE, {440, 369, 528, 389}, {440, 389, 528, 409}},
        {0x1B9D15, {546, 339, 655, 359}, {546, 359, 655, 379}}, {0x1B9B52, {334, 5, 655, 119}, {334, 5, 655, 143}},
        {0x1B9B36, {156, 25, 292, 45}, {140, 46, 268, 66}},     {0x1B9B53, {14, 304, 327, 392}, {14, 304, 327, 412}},
        {0x1B9B40, {143, 22, 247, 40}, {143, 36, 247, 54}},     {0x1B9B41, {12, 22, 296, 40}, {10, 55, 176, 73}},
        {0x1B9B54, {14, 5, 327, 296}, {14, 5, 327, 297}},       {0x1B9BFF, {12, 182, 296, 200}, {12, 162, 296, 180}},
        {0x1B9D45, {12, 202, 316, 220}, {12, 182, 296, 200}},   {0x1B9C86, {12, 162, 296, 180}, {12, 142, 296, 160}},
        {0x1B9B51, {12, 242, 316, 260}, {12, 122, 306, 140}},   {0x1B9D6B, {12, 262, 316, 280}, {12, 242, 316, 260}},
        {0x1B9B8C, {334, 132, 655, 217}, {334, 162, 655, 247}}, {0x1B9B91, {334, 227, 655, 296}, {334, 257, 655, 326}},
        {0x1B9C53, {28, 400, 125, 416}, {28, 420, 125, 436}},   {0x1B9C54, {130, 399, 262, 419}, {130, 419, 262, 439}},
        {0x1B9B2E, {0, 0, 668, 439}, {0, 0, 668, 459}},
    };
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    ASSERT_TRUE(mgr);
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(PlugInViewSpec(kMainPrefsDialogRsrcID), IDialog::kMovableModal));
    ASSERT_TRUE(dialog);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    ASSERT_TRUE(panel);
    // Mode 1 comes first so that the second pass has to bring the same panel back to mode 0. A
    // layout that moved widgets relative to their present place would miss the expected frames.
    for (int16_t mode : {1, 0}) {
        LayOutMainPrefs(panel, mode);
        for (const Row& row : rows) {
            PMRect frame;
            GetWidgetFrame(panel, WidgetID{row.id}, &frame);
            const PMRect& want = mode ? row.vendora : row.corvane;
            EXPECT_TRUE(frame.Left() == want.Left() && frame.Top() == want.Top() && frame.Right() == want.Right() &&
                        frame.Bottom() == want.Bottom())
                << std::hex << row.id << " in mode " << mode;
        }
        // One widget of each mode's own set.
        EXPECT_EQ(IsWidgetEnabled(panel, WidgetID{0x1B9B34}), mode == 1);
        EXPECT_EQ(IsWidgetEnabled(panel, WidgetID{0x1B9BF8}), mode == 0);
    }
}

TEST_F(MainPrefs, RestoreDefaultsThenCancelLeavesTheBlockAndTheFileAlone) {
    // The rules flag brings up the module whose calls are counted here. It may hear calls while
    // starting, hence the clearing that follows.
    RestartHost({.copyFit = false, .rules = true});
    ClearRulesCalls();
    SetDefaultAppPrefs(false);
    // A text that differs from the default, so a restored value can be told from the stored one.
    // It is written out next, which makes block and file agree before the dialog opens.
    SetP(MissingDataTexts(AppPrefs())[0][kMissingNoData].text, "mine");
    ASSERT_EQ(WriteAppPrefs(), 0);
    const std::string block = Bytes(AppPrefs());
    const std::string file = FileBytes();
    // The dialog shows the default text after the user confirms the question, yet block and file
    // still hold "mine". Restoring therefore changes only the dialog's working values until OK.
    EXPECT_FALSE(Run(R"({ "press": "0x1B9D15" }, { "check": "0x1B9B36", "text": "<No Data>" },
                        { "press": "kCancelButtonWidgetID" })",
                     R"(, { "alert": { "kind": "question" }, "press": 1 })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Bytes(AppPrefs()), block);
    EXPECT_EQ(FileBytes(), file);
    EXPECT_EQ(RulesCalls(2034), 0u);
    // Applied, the defaults are stored and only then does the rules module hear of them.
    EXPECT_TRUE(Run(R"({ "press": "0x1B9D15" }, { "press": "kOKButtonWidgetID" })",
                    R"(, { "alert": { "kind": "question" }, "press": 1 })"));
    EXPECT_EQ(Text(0, kMissingNoData), "<No Data>");
    // One call for the whole restore, however many options it changed.
    EXPECT_EQ(RulesCalls(2034), 1u);
    EXPECT_EQ(FileBytes(), Bytes(AppPrefs()));
}

// Three sessions in a row: a change that is cancelled, an OK without a change, and a change that
// is confirmed. Only the last may reach the module, with selector 2031.
TEST_F(MainPrefs, AChangedRulesOptionIsToldToTheRulesModuleOnOkOnly) {
    RestartHost({.copyFit = false, .rules = true});
    ClearRulesCalls();
    SetDefaultAppPrefs(false);
    const uint8_t before = reinterpret_cast<const uint8_t*>(&AppPrefs())[22128];
    // The opposite of the present state, 0 for off or 2 for on, so the test holds whatever the
    // default is.
    const std::string flip = before ? "0" : "2";
    EXPECT_FALSE(Run(R"({ "set": "0x1B9B98", "state": )" + flip + R"( }, { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(RulesCalls(2031), 0u);
    EXPECT_TRUE(Run(R"({ "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(RulesCalls(2031), 0u);  // unchanged: nothing to tell
    // The same flip value still means a change, since neither of the two sessions before altered
    // the byte.
    EXPECT_TRUE(Run(R"({ "set": "0x1B9B98", "state": )" + flip + R"( }, { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(RulesCalls(2031), 1u);
    EXPECT_NE(reinterpret_cast<const uint8_t*>(&AppPrefs())[22128], before);
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(MainPrefs, OpenedOnAnotherDialogsCopyItWritesBothAndCannotSwitchTheMode) {
    // A separate copy stands for the working copy of the dialog that opens this one. The test
    // keeps ownership and passes a plain pointer.
    auto source = std::make_unique<VNCVAppPrefsRec>(AppPrefs());
    Script(R"([ { "dialog": 251, "do": [ { "check": "0x1B9C54", "enabled": false },
                                         { "set": "0x1B9B36", "text": "from merge" },
                                         { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_TRUE(OpenMainPrefsOn(source.get()));
    EXPECT_EQ(Unexpected(), "");
    // OK must write to the caller's copy and to the global block; if the copy were skipped, the
    // calling dialog would go on with the old text.
    EXPECT_EQ(Str(MissingDataTexts(*source)[0][kMissingNoData].text), "from merge");
    EXPECT_EQ(Text(0, kMissingNoData), "from merge");
    EXPECT_EQ(FileBytes(), Bytes(AppPrefs()));
}

// Turning on the documents' own definitions makes the front document's
// definition current under the documents' name, whatever the document
// carries; without a front document none is current. Either way the engine
// learns that the preferences changed.
TEST_F(MainPrefs, TurningOnDocumentDefinitionsFollowsTheFrontDocument) {
    // A reference into the live block: assigning to it changes the stored choice, and reading it
    // after a session shows what OK stored.
    auto& useDocument = reinterpret_cast<uint8_t*>(&AppPrefs())[3129];
    useDocument = 0;
    ASSERT_EQ(Str(CurrentRecordDefinitionName), "Orders");
    // Cleared first, so the 1 seen below must come from this OK. It is set even though the session
    // changed nothing.
    MergeState.preferencesChanged = 0;
    EXPECT_TRUE(Run(R"({ "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Str(CurrentRecordDefinitionName), "Orders") << "unchanged choice: nothing to follow";
    EXPECT_EQ(MergeState.preferencesChanged, 1);
    // Switches the option on from a known off state. The byte has to go back to 0 before each run,
    // because the previous run left it at 1 and an unchanged choice is not followed.
    const auto turnOn = [&] {
        useDocument = 0;
        EXPECT_TRUE(Run(R"({ "set": "0x1B9BFE", "state": 2 }, { "press": "kOKButtonWidgetID" })"));
        EXPECT_EQ(Unexpected(), "");
        EXPECT_EQ(useDocument, 1);
    };
    PStr255 text{};
    GetMessagePStr(text, 18);
    const std::string documentsName = Str(text);
    // An empty name would equal the current name expected without a front document, and the cases
    // below could no longer be told apart.
    ASSERT_FALSE(documentsName.empty());
    // The pointer starts as null and counts as found only if the lookup fills it in.
    auto inSet = [](const std::string& name) {
        RecordDefinition* found = nullptr;
        FindRecordDefinition(P(name).data(), &found, 0);
        return found != nullptr;
    };

    turnOn();
    EXPECT_EQ(Str(CurrentRecordDefinitionName), "") << "no front document";

    {
        // The front document carries "Orders": it comes in under the documents' name.
        hosttest::DocumentFixture doc;
        // The run without a document left no definition current, so "Orders" must be chosen again
        // before it can be saved with the document.
        ASSERT_EQ(MakeRecordDefinitionCurrent(P("Orders").data(), 0), 0);
        CarryDefinitionWithDocument = 1;
        SaveRecordDefinitionWithDocument(doc.Doc());
        // Shows that the name is absent beforehand, so finding it after OK proves that the dialog
        // brought it in.
        ASSERT_FALSE(inSet(documentsName));
        turnOn();
        EXPECT_TRUE(inSet(documentsName));
        EXPECT_EQ(Str(CurrentRecordDefinitionName), documentsName);
    }
    {
        // A document that carries none: the documents' name's own definition.
        hosttest::DocumentFixture doc;
        // The block before ended with the documents' name current. Without going back to "Orders",
        // the last check would hold even if OK did nothing.
        ASSERT_EQ(MakeRecordDefinitionCurrent(P("Orders").data(), 0), 0);
        turnOn();
        EXPECT_EQ(Str(CurrentRecordDefinitionName), documentsName);
    }
}

}  // namespace
