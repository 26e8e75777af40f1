// The main merge dialog: the merge-results list from the driver registry,
// the choice a saved driver leaves behind, the checks of OK, the recent
// ranges, saving a new document before driver output, and what the
// copy-fit module hears.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "IDocument.h"
#include "MergeDialogsTestSupport.h"
#include "bus/ModuleCodes.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/PlugInDialogs.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "records/sources/RecordRange.h"
#include "ui/merge/MergeDialog.h"
#include "ui/merge/MergeDialogIDs.h"

namespace {

using namespace uimergetest;

// Stands in for the drivers that registered: each slot as the registry
// keeps it, written straight into the preferences block.
struct FakeDriver {
    // The number a saved driver choice is matched by; the tests store it at byte 22620.
    int32_t type;
    // Copied to driverOptions. Drivers with 0 here are listed ahead of the rest.
    int32_t cls;
    std::string name;
};
// Clears the whole registry and fills it from slot 0 in the order given, which the list tests
// depend on. Drivers beyond kDriverSlotCount are dropped silently.
void RegisterDrivers(const std::vector<FakeDriver>& drivers) {
    VNCVDriverSlot* slots = AppPrefs().driverRegistry;
    std::memset(slots, 0, sizeof(VNCVDriverSlot) * kDriverSlotCount);
    for (std::size_t i = 0; i < drivers.size() && i < static_cast<std::size_t>(kDriverSlotCount); ++i) {
        slots[i].driverType = drivers[i].type;
        slots[i].driverOptions = drivers[i].cls;
        SetP(slots[i].driverName, drivers[i].name);
    }
}

// Writes exactly sizeof(T) bytes at a byte offset, so callers name the type themselves: a plain 1
// would be an int and overwrite the fields after a one-byte flag.
template <class T>
void PutPref(std::size_t offset, T value) {
    std::memcpy(reinterpret_cast<uint8_t*>(&AppPrefs()) + offset, &value, sizeof value);
}
// The type must have the width of the stored field, as with PutPref. Copying the bytes works at
// unaligned offsets too.
template <class T>
T GetPref(std::size_t offset) {
    T value{};
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&AppPrefs()) + offset, sizeof value);
    return value;
}
// Entry 0 is the newest range. The tests read 0 to 9; the custom list text starts at 24876, 240
// bytes after the first entry.
RecentRecordRange Recent(int n) {
    RecentRecordRange entry{};
    std::memcpy(&entry, reinterpret_cast<const uint8_t*>(&AppPrefs()) + 24636 + n * sizeof entry, sizeof entry);
    return entry;
}

// Runs the merge dialog, number 269, from a script and reads the choices back from the global
// preferences block. The sequence table and the current record range are global as well, so they
// are reset around each test.
class MergeDialog : public MergeDialogTest {
protected:
    void SetUp() override {
        MergeDialogTest::SetUp();
        Reset();
    }
    // The key set and the record range are not part of the preferences, so they need their own
    // clearing, done before the base fixture takes the host down.
    void TearDown() override {
        ClearLinkKeySet();
        CurrentRecordRange() = CurrentRecordRangeState{};
        MergeDialogTest::TearDown();
    }
    // Gives one known starting point: default preferences, one registered driver, no sequence
    // numbers and no range. Tests that restart the host or loop over rows call it again, because
    // stored choices and recent ranges would otherwise carry over.
    static void Reset() {
        SetDefaultAppPrefs(false);
        RegisterDrivers({{1000, 0, "PostScript Driver Not Installed"}});
        PutPref<int32_t>(22132, 0x10002);  // merge into the current document
        ClearLinkKeySet();
        CurrentRecordRange() = CurrentRecordRangeState{};
    }
    // The actions go into the dialog's do list; extra steps follow its closing brace and must
    // start with a comma. The flag starts at 0 so that a Cancel which set it would be noticed.
    static bool Run(const std::string& actions, const std::string& extraSteps = "") {
        Script(R"([ { "dialog": 269, "do": [ )" + actions + " ] } " + extraSteps + " ]");
        int16_t flag = 0;
        const bool confirmed = OpenMainMergeDialog(&flag);
        EXPECT_EQ(flag, confirmed ? 1 : 0) << "the close mask is set by OK only";
        return confirmed;
    }
};

// Sheets is registered second but has class 1, so it appears after the three class 0 drivers,
// which keep their registration order. A separator and the two fixed items follow.
TEST_F(MergeDialog, TheResultsListShowsClassZeroDriversThenTheOthersThenTheFixedItems) {
    hosttest::DocumentFixture doc;
    RegisterDrivers({{1000, 0, "PostScript Driver Not Installed"}, {2000, 1, "Sheets"},
                     {11007, 0, "Corvane PDF"}, {11001, 0, "Corvane PPML"}});
    const char* const expected[] = {"PostScript Driver Not Installed", "Corvane PDF", "Corvane PPML", "Sheets", "-",
                                    "Merge Current Document", "Build Document"};
    // Builds one select and one text check for each of the seven items. Each pair ends in a comma,
    // so a further action has to follow; the final select of item 5 does.
    std::string actions;
    for (int i = 0; i < 7; ++i)
        actions += R"({ "set": "0x1B9D30", "select": )" + std::to_string(i) + R"( }, { "check": "0x1B9D30", "selectText": ")" +
                   expected[i] + R"(" }, )";
    EXPECT_TRUE(Run(actions + R"({ "set": "0x1B9D30", "select": 5 }, { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    // Item 5 is "Merge Current Document", stored as 0x10002 and not as a driver.
    EXPECT_EQ(GetPref<int32_t>(22132), 0x10002);
}

// With 22132 at 1 the saved choice is a driver, named by the type at 22620. If that type is not in
// the registry, the dialog falls back to the PDF driver.
TEST_F(MergeDialog, ASavedDriverNoLongerRegisteredPreselectsTheFirstPdfItem) {
    hosttest::DocumentFixture doc;
    // The PDF driver comes last, at item 2, so the fallback cannot be mistaken for simply taking
    // the first item.
    RegisterDrivers({{1000, 0, "PostScript Driver Not Installed"}, {11001, 0, "Corvane PPML"},
                     {11007, 0, "Corvane PDF"}});
    PutPref<int32_t>(22132, 1);
    PutPref<int32_t>(22620, 11011);  // the optimised-PostScript driver, gone
    EXPECT_FALSE(Run(R"({ "check": "0x1B9D30", "select": 2 }, { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    // Still registered, the saved driver is chosen again.
    PutPref<int32_t>(22620, 11001);
    // Type 11001 is the second registered driver, hence item 1, even though the PDF driver is in
    // the list as well.
    EXPECT_FALSE(Run(R"({ "check": "0x1B9D30", "select": 1 }, { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(GetPref<int32_t>(22620), 11001);  // Cancel stores nothing
}

// The first session has no document and can only be cancelled. The fixture created after it
// supplies one, and the next opening enables OK.
TEST_F(MergeDialog, OkStaysDisabledWithoutADocument) {
    EXPECT_FALSE(Run(R"({ "check": "kOKButtonWidgetID", "enabled": false }, { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    hosttest::DocumentFixture doc;
    EXPECT_TRUE(Run(R"({ "check": "kOKButtonWidgetID", "enabled": true }, { "press": "kOKButtonWidgetID" })"));
}

// Each row fills the table, chooses mode item 2 and presses OK. A refusal puts the focus on the
// mode popup, 0x1B9D24, and leaves the dialog open for the Cancel that follows.
TEST_F(MergeDialog, TheSequenceTableIsCheckedForEveryModeButStepBy) {
    hosttest::DocumentFixture doc;
    struct Row {
        int n;
        // Row 1 lacks 3 between 2 and 4; row 2 starts at 2; row 3 is empty and counts as not
        // starting at 1; row 4 starts properly but has a single number. Row 5 runs 1, 2, 3 and
        // passes.
        std::vector<int32_t> keys;
        const char* alert;  // empty: accepted
    } const rows[] = {
        {1, {1, 2, 4}, "gap"},
        {2, {2, 3}, "must start at 1"},
        {3, {}, "must start at 1"},
        {4, {1}, "more than one record number"},
        {5, {1, 2, 3}, ""},
    };
    for (const Row& row : rows) {
        // Numbers add up across calls, so the keys of the row before would fill gaps or create new
        // ones.
        ClearLinkKeySet();
        for (int32_t key : row.keys) AddLinkKeyNumber(key);
        ClearEvents();
        const std::string alert = *row.alert ? std::string(R"(, { "alert": { "contains": ")") + row.alert +
                                                   R"(", "kind": "error" }, "press": 1 })"
                                             : "";
        const std::string refused = *row.alert ? R"({ "expectFocus": "0x1B9D24" }, { "press": "kCancelButtonWidgetID" })"
                                               : "";
        // The joining comma is added only when refusal steps follow, since an accepted row ends
        // its list with OK.
        EXPECT_EQ(Run(std::string(R"({ "set": "0x1B9D24", "select": 2 }, { "press": "kOKButtonWidgetID" })") + (*row.alert ? ", " : "") + refused, alert),
                  !*row.alert)
            << "row " << row.n;
        EXPECT_EQ(Unexpected(), "") << "row " << row.n << "\n" << AlertTexts();
    }
    // Step by (mode item 0) does not look at the table.
    ClearLinkKeySet();
    // A lone 5 fails two of the checks above, so acceptance shows that the table was not
    // consulted.
    AddLinkKeyNumber(5);
    EXPECT_TRUE(Run(R"({ "set": "0x1B9D24", "select": 0 }, { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
}

// The same mode is tried with a comma list and then with a simple range. The list is refused with
// the focus on the mode popup, not on the range text, because the list is at odds with the mode
// and not wrong in itself.
TEST_F(MergeDialog, AStackRangeOfAListIsRefusedWith371OnTheModePopup) {
    hosttest::DocumentFixture doc;
    // A valid table of 1 and 2, so that the refusal can come only from the list.
    AddLinkKeyNumber(1);
    AddLinkKeyNumber(2);
    EXPECT_FALSE(Run(R"({ "set": "0x1B9D24", "select": 3 }, { "set": "0x1B9D32", "select": 1 },
                        { "set": "0x1DB420", "text": "2,5,9" }, { "press": "kOKButtonWidgetID" },
                        { "expectFocus": "0x1B9D24" }, { "press": "kCancelButtonWidgetID" })",
                     R"(, { "alert": { "contains": "Stack range cannot merge a list", "kind": "error" }, "press": 1 })"));
    EXPECT_EQ(Unexpected(), "");
    // A range from one record to another is taken, and becomes the merge state's range.
    EXPECT_TRUE(Run(R"({ "set": "0x1B9D24", "select": 3 }, { "set": "0x1B9D32", "select": 1 },
                       { "set": "0x1DB420", "text": "2-9" }, { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(CurrentRecordRange().first, 2);
    EXPECT_EQ(CurrentRecordRange().last, 9);
    // Mode item 3 is stored as 4, one more than its place in the popup.
    EXPECT_EQ(GetPref<int32_t>(8632), 4);
}

// Two messages cover the bad ranges. A range starting at 0, or a list containing 0, gets the
// numbering message; "3-0" gets the order message, because its last record lies below its first.
TEST_F(MergeDialog, ABadFirstOrLastRecordIsRefusedOnTheRangeTextFromEveryRoute) {
    hosttest::DocumentFixture doc;
    const char* const zero = "Records are numbered from 1";
    const char* const order = "must be in ascending order";
    // Every way a range reaches the check: typed, a stored recent range, the
    // stored custom list. Each bad first or last record is refused with the
    // focus on the range text, and the merge state keeps its range.
    struct Row {
        int n;
        const char* route;  // the actions that put the range into the dialog
        const char* alert;
    } const rows[] = {
        {1, R"({ "set": "0x1B9D32", "select": 1 }, { "set": "0x1DB420", "text": "0" })", zero},
        {2, R"({ "set": "0x1B9D32", "select": 1 }, { "set": "0x1DB420", "text": "0-4" })", zero},
        {3, R"({ "set": "0x1B9D32", "select": 1 }, { "set": "0x1DB420", "text": "3-0" })", order},
        {4, R"({ "set": "0x1B9D32", "select": 1 }, { "set": "0x1DB420", "text": "5-3" })", order},
        {5, R"({ "set": "0x1B9D32", "select": 1 }, { "set": "0x1DB420", "text": "3,0" })", zero},
        {6, R"({ "set": "0x1B9D32", "select": 1 }, { "set": "0x1DB420", "text": "7,4" })", order},
        {7, R"({ "set": "0x1B9D32", "select": 2 }, { "check": "0x1DB420", "text": "5-3" })", order},
        {8, R"({ "set": "0x1B9D32", "select": 3 }, { "check": "0x1DB420", "text": "0,2" })", zero},
    };
    for (const Row& row : rows) {
        // Each row needs fresh recent ranges and a fresh custom list, which are then overwritten
        // with bad values below.
        Reset();
        // A recent range and a custom list stored with records that do not fit.
        const RecentRecordRange reversed{1, 5, 3, 1, 0, 1};
        // Written straight into entry 0, since typing "5-3" would be refused. Row 7 finds it at
        // popup item 2, after All and Range, and row 8 finds the custom list behind it at item 3.
        std::memcpy(reinterpret_cast<uint8_t*>(&AppPrefs()) + 24636, &reversed, sizeof reversed);
        std::strcpy(reinterpret_cast<char*>(&AppPrefs()) + 24876, "0,2");
        PutPref<int32_t>(25920, 1);
        // 2 and 6 match none of the ranges tried, so a refused range that slipped into the merge
        // state would show.
        CurrentRecordRange().first = 2;
        CurrentRecordRange().last = 6;
        // The alert count below must cover this row alone.
        ClearEvents();
        EXPECT_FALSE(Run(std::string(row.route) + R"(, { "press": "kOKButtonWidgetID" }, { "expectFocus": "0x1DB420" },
                                                     { "press": "kCancelButtonWidgetID" })",
                         std::string(R"(, { "alert": { "contains": ")") + row.alert + R"(", "kind": "error" }, "press": 1 })"))
            << "row " << row.n;
        EXPECT_EQ(Unexpected(), "") << "row " << row.n << "\n" << AlertTexts();
        EXPECT_EQ(Alerts().size(), 1u) << "row " << row.n << ": one message for one bad range\n" << AlertTexts();
        EXPECT_EQ(CurrentRecordRange().first, 2) << "row " << row.n;
        EXPECT_EQ(CurrentRecordRange().last, 6) << "row " << row.n;
        // Rows 5, 6 and 8 are lists, and a list parsed before the refusal must not stay behind in
        // the merge state.
        EXPECT_TRUE(CurrentRecordRange().list.empty()) << "row " << row.n;
    }
}

// Fills the recent list through confirmed sessions, newest first, and then chooses from it. Item 3
// is the second recent range, because items 0 and 1 are All and Range; choosing it copies
// "100-105" into the text and sets the popup back to Range.
TEST_F(MergeDialog, RecentRangesMoveDuplicatesToTheFrontAndDropTheEleventh) {
    hosttest::DocumentFixture doc;
    // Types the range under popup item 1 and confirms, because only OK adds to the recent list.
    auto apply = [&](const std::string& range) {
        EXPECT_TRUE(Run(R"({ "set": "0x1B9D32", "select": 1 }, { "set": "0x1DB420", "text": ")" + range +
                        R"(" }, { "press": "kOKButtonWidgetID" })"));
        EXPECT_EQ(Unexpected(), "") << range;
    };
    apply("3-4");
    apply("3-4");
    EXPECT_EQ(Recent(0).first, 3);
    EXPECT_EQ(Recent(1).inUse, 0) << "the same range twice is one entry";
    // Adds 10-15 up to 100-105. With "3-4" that makes eleven ranges for ten places, so the oldest
    // goes and 10-15 ends up in entry 9.
    for (int i = 1; i <= 10; ++i) apply(std::to_string(10 * i) + "-" + std::to_string(10 * i + 5));
    EXPECT_EQ(Recent(0).first, 100);
    EXPECT_EQ(Recent(9).first, 10);  // "3-4", the eleventh, dropped out
    // This range is already in the list and only moves to the front. 100-105 slips to entry 1, and
    // entry 9 keeps 10-15 because nothing new came in.
    apply("50-55");
    EXPECT_EQ(Recent(0).first, 50);
    EXPECT_EQ(Recent(1).first, 100);
    EXPECT_EQ(Recent(9).first, 10);
    // A recent range chosen from the list fills the range text.
    EXPECT_FALSE(Run(R"({ "set": "0x1B9D32", "select": 3 }, { "check": "0x1DB420", "text": "100-105" },
                        { "check": "0x1B9D32", "select": 1 }, { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
}

// Starts with an unsaved document and a driver as the target, so OK has to ask for a file before
// it can finish. The second half cancels that file chooser with another new document.
TEST_F(MergeDialog, ANewDocumentIsSavedBeforeDriverOutputStarts) {
    hosttest::DocumentFixture doc;
    RegisterDrivers({{1000, 0, "PostScript Driver Not Installed"}, {11007, 0, "Corvane PDF"}});
    PutPref<int32_t>(22132, 1);
    PutPref<int32_t>(22620, 11007);
    const std::string path = (folder_ / "job.indd").string();
    EXPECT_TRUE(Run(R"({ "check": "0x1B9D30", "selectText": "Corvane PDF" }, { "press": "kOKButtonWidgetID" })",
                    R"(, { "choose": "save", "file": ")" + path + R"(" })"));
    EXPECT_EQ(Unexpected(), "");
    // The file on disk shows that the save took place during OK and not merely that a name was
    // chosen.
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(GetPref<int32_t>(22132), 1);
    EXPECT_EQ(GetPref<int32_t>(22620), 11007);
    // A save the user cancels keeps the dialog open on OK.
    hosttest::DocumentFixture other;
    // The cancelled save does not close the merge dialog: the focus is on OK, and the session
    // still needs its own Cancel.
    EXPECT_FALSE(Run(R"({ "press": "kOKButtonWidgetID" }, { "expectFocus": "kOKButtonWidgetID" },
                        { "press": "kCancelButtonWidgetID" })",
                     R"(, { "choose": "save", "cancel": true })"));
    EXPECT_EQ(Unexpected(), "");
}

// Follows the choices sent to the copy-fit module through a change, a reset and another change.
// The reset returns to the saved choice 4 and to item 1 of 0x1B9D38, after which 9 is selected and
// confirmed.
TEST_F(MergeDialog, CopyFitChoicesAreToldAtOnceAndResetDoesNotAskForNamesAgain) {
    RestartHost({.copyFit = true, .rules = false});
    // The host has been restarted since SetUp, so the preferences are put back to the test's
    // starting point before the copy-fit fields are set.
    Reset();
    hosttest::DocumentFixture doc;
    PutPref<uint8_t>(19644, 1);  // the copy-fit module answered at start-up
    PutPref<uint8_t>(3125, 1);
    PutPref<int16_t>(3126, 4);
    EXPECT_TRUE(Run(R"({ "set": "0x1B9D19", "select": 1 },
                       { "check": "0x1B9D36", "select": 4 }, { "set": "0x1B9D36", "select": 7 },
                       { "set": "0x1B9D38", "select": 2 }, { "set": "0x1B9D19", "select": 0 },
                       { "press": "0x1B9D31" }, { "set": "0x1B9D19", "select": 1 }, { "check": "0x1B9D36", "select": 4 }, { "check": "0x1B9D38", "select": 1 },
                       { "set": "0x1B9D36", "select": 9 }, { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    // Ten calls with selector 906 in the whole session. A reset that asked again would raise the
    // count.
    EXPECT_EQ(CopyFitCalls(906), 10u) << "names are asked once, at initialisation";
    std::vector<int16_t> told;
    CopyFitCalls(907, &told);
    // The saved 4, the selected 7, the 4 brought back by the reset and the final 9. The module
    // hears 7 although it is never stored, so it is told at the time of the choice and not on OK.
    EXPECT_EQ(told, (std::vector<int16_t>{4, 7, 4, 9}));
    EXPECT_EQ(GetPref<int16_t>(3126), 9);
    EXPECT_EQ(GetPref<uint8_t>(19042), 1);
    EXPECT_EQ(GetPref<uint8_t>(19041), 0);
}

// The popup is disabled and its one item is a notice, so its selection says nothing about the
// stored choice. OK must leave that choice, 5, as it was instead of storing the notice's position.
TEST_F(MergeDialog, WithoutTheCopyFitModuleItsPopupShowsOneItemAndApplyKeepsTheChoice) {
    hosttest::DocumentFixture doc;
    PutPref<uint8_t>(19644, 0);
    PutPref<uint8_t>(3125, 1);
    PutPref<int16_t>(3126, 5);
    EXPECT_TRUE(Run(R"({ "set": "0x1B9D19", "select": 1 }, { "check": "0x1B9D36", "enabled": false },
                       { "check": "0x1B9D36", "selectText": "Copy fitting not installed" },
                       { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(GetPref<int16_t>(3126), 5);
}

// The button opens dialog 251 from inside dialog 269. The script lists both, and the Cancel of the
// merge dialog is carried out only after the inner dialog has closed with OK.
TEST_F(MergeDialog, ThePreferencesButtonEditsTheWorkingCopyWithTheModeFixed) {
    hosttest::DocumentFixture doc;
    Script(R"([ { "dialog": 269, "do": [ { "press": "0x1B9D1A" }, { "press": "kCancelButtonWidgetID" } ] },
                { "dialog": 251, "do": [ { "check": "0x1B9C54", "enabled": false },
                                         { "set": "0x1B9B36", "text": "from the merge dialog" },
                                         { "press": "kOKButtonWidgetID" } ] } ])");
    // No flag is wanted here, so null is passed; the result is false because the outer dialog was
    // cancelled.
    EXPECT_FALSE(OpenMainMergeDialog(nullptr));
    EXPECT_EQ(Unexpected(), "");
    // The preferences dialog stores its edits at once, the merge dialog's Cancel notwithstanding.
    EXPECT_EQ(Str(MissingDataTexts(AppPrefs())[0][kMissingNoData].text), "from the merge dialog");
}

TEST_F(MergeDialog, TheRangeActionsOpenTheEditorAndImportAFile) {
    hosttest::DocumentFixture doc;
    // Two lines with one record number each, which the import turns into the text "4,6".
    const std::string file = WriteFile("range.txt", "4\n6\n");
    // Action 0 opens the range editor, dialog 313, whose "2-8" comes back into the range text and
    // moves the popup to Range. Action 2 asks for a file, and its list replaces "2-8" before OK.
    Script(R"([ { "dialog": 269, "do": [ { "set": "0x1DB421", "select": 0 }, { "check": "0x1B9D32", "select": 1 },
                                         { "check": "0x1DB420", "text": "2-8" },
                                         { "set": "0x1DB421", "select": 2 }, { "check": "0x1DB420", "text": "4,6" },
                                         { "press": "kOKButtonWidgetID" } ] },
                { "dialog": 313, "do": [ { "check": "0x1DB427", "text": "" }, { "set": "0x1DB427", "text": "2-8" },
                                         { "press": "kOKButtonWidgetID" } ] },
                { "choose": "open", "file": ")" + file + R"(" } ])");
    EXPECT_TRUE(OpenMainMergeDialog(nullptr));
    EXPECT_EQ(Unexpected(), "");
    // A comma list becomes the custom list, not a recent range.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&AppPrefs()) + 24876), "4,6");
    // "2-8" was replaced before OK, so it did not become a recent range either.
    EXPECT_EQ(Recent(0).inUse, 0);
    EXPECT_EQ(CurrentRecordRange().list.size(), 2u);
    // The list comes back as the Custom item, after All and Range.
    EXPECT_FALSE(Run(R"({ "set": "0x1B9D32", "select": 2 }, { "check": "0x1B9D32", "select": 1 },
                        { "check": "0x1DB420", "text": "4,6" }, { "set": "0x1B9D32", "select": 0 },
                        { "check": "0x1DB420", "text": "" }, { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
}

// Label sort is item 5 of the mode popup but has no stored mode of its own. Two fields together
// describe it, and the dialog must read both to show the item again.
TEST_F(MergeDialog, LabelSortIsStoredAsStepByWithTheLabelSortMode) {
    hosttest::DocumentFixture doc;
    AddLinkKeyNumber(1);
    AddLinkKeyNumber(2);
    // 0x1B9D25 is visible in the starting mode and must disappear once item 5 is chosen.
    EXPECT_TRUE(Run(R"({ "check": "0x1B9D25", "visible": true }, { "set": "0x1B9D24", "select": 5 },
                       { "check": "0x1B9D25", "visible": false }, { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(GetPref<int32_t>(8632), 1);
    // This field tells label sort from plain step by, since both store 1 at 8632.
    EXPECT_EQ(GetPref<int16_t>(26204), 1);
    // Reopening selects item 5 and not item 0, although the stored mode is that of step by.
    EXPECT_FALSE(Run(R"({ "check": "0x1B9D24", "select": 5 }, { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(Unexpected(), "");
}

// OK raises a question for this driver, and the script answers it with button 2. The dialog then
// stays open with the focus on the results popup, so that another target can be picked.
TEST_F(MergeDialog, AVpsDriverIsTakenOnlyAfterTheUserContinues) {
    hosttest::DocumentFixture doc;
    RegisterDrivers({{1000, 0, "PostScript Driver Not Installed"}, {11020, 0, "Corvane VPS"}});
    PutPref<int32_t>(22132, 1);
    PutPref<int32_t>(22620, 11020);
    EXPECT_FALSE(Run(R"({ "press": "kOKButtonWidgetID" }, { "expectFocus": "0x1B9D30" },
                        { "press": "kCancelButtonWidgetID" })",
                     R"(, { "alert": { "kind": "question" }, "press": 2 })"));
    EXPECT_EQ(Unexpected(), "");
}

}  // namespace
