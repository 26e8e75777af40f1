// The search-criteria dialog over the definition in use (stored order,
// field choices, what is stored when, the limits) and the verify-data-file
// dialog with the record search that asks through it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DataDialogsTestSupport.h"
#include "TestHome.h"
#include "core/actions/ActionDispatch.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/sources/FilteredRecordSearch.h"
#include "ui/data/EditDbDefDialog.h"
#include "ui/data/SearchCriteriaDialog.h"
#include "ui/data/VerifyDataFileDialog.h"

namespace {

namespace fs = std::filesystem;
using uidatatest::DataDialogTest;
using uidatatest::P;
using uidatatest::SetP;
using uidatatest::Str;

// The name goes into the edit's lookup name and into the record itself. `fill` runs last, before
// the put, so a test can override any field of the zeroed record. A failed assertion leaves only
// this helper; the calling test goes on.
void PutCriteria(const std::string& name, const std::function<void(SearchCriteria&)>& fill = {}) {
    SearchCriteriaEdit edit{};
    SetP(edit.name, name);
    SetP(edit.record.name, name);
    if (fill) fill(edit.record);
    edit.action = kEditPut;
    ASSERT_EQ(EditCurrentSearchCriteria(&edit, 0), 0);
}

// The status of the get is not passed on, so a caller notices a failed read only through the field
// values it compares.
SearchCriteria GetCriteria(const std::string& name) {
    SearchCriteriaEdit edit{};
    SetP(edit.name, name);
    edit.action = kEditGet;
    EditCurrentSearchCriteria(&edit, 0);
    return edit.record;
}

// Walks the stored index from 0 until a lookup leaves the pointer null. Comparing the result with
// a vector therefore checks the order and the number of criteria as well as their names.
std::vector<std::string> CriteriaNames(const RecordDefinition* definition) {
    std::vector<std::string> names;
    for (int32_t i = 0;; ++i) {
        // Set to null again in each pass, so a lookup that writes nothing ends the loop instead of
        // repeating the previous entry.
        SearchCriteria* c = nullptr;
        GetSearchCriteriaAt(definition, i, &c, 0);
        if (!c) break;
        names.push_back(Str(c->name));
    }
    return names;
}

class SearchCriteriaDialog : public DataDialogTest {
protected:
    void SetUp() override {
        DataDialogTest::SetUp();
        // A copy by value, taken after the base set-up. TearDown puts it back before the base
        // tears down, so tests may change preferences freely.
        saved_ = AppPrefs();
        flags_ = 0;
        // Fields in table order City, Key, Name at data positions 2, 1, 3.
        RecordDefinition* d = Def();
        // Position order differs from table order on purpose: the table gives City, Key, Name,
        // which is also the alphabet, while the positions give Key (1), City (2), Name (3). The
        // first entry alone tells the two sortings apart.
        const std::pair<int16_t, const char*> fields[] = {{2, "City"}, {1, "Key"}, {3, "Name"}};
        for (int i = 0; i < 3; ++i) {
            d->fieldName[i].number = fields[i].first;
            SetP(d->fieldName[i].name, fields[i].second);
        }
    }
    void TearDown() override {
        AppPrefs() = saved_;
        EditorDataAccessMode = -1;
        DataDialogTest::TearDown();
    }
    // Opens the dialog on `name` with the actions given (then `close`).
    void Run(const std::string& actions, const std::string& more = "", const std::string& name = "",
             const std::string& close = "kOKButtonWidgetID") {
        // The closing press is added as the last step of the dialog's own list. `more` lands after
        // that dialog's object, so it has to begin with a comma. With empty `actions` the
        // separating comma is dropped, and the list holds just the closing press.
        Script(R"([ { "dialog": 259, "do": [ )" + actions + (actions.empty() ? "" : ", ") + R"({ "press": ")" + close +
               R"(" } ] } )" + more + " ]");
        // An empty name opens the dialog with a null name. Otherwise the buffer made by P is a
        // temporary that lives until this call returns, which is long enough for the whole dialog
        // run.
        OpenSearchCriteriaDialog(name.empty() ? nullptr : P(name).data(), &flags_);
    }

    VNCVAppPrefsRec saved_{};
    // The change word handed to the dialog by address. It is cleared in SetUp and not between two
    // runs of one test.
    int16_t flags_ = 0;
};

TEST_F(SearchCriteriaDialog, CriteriaShowInStoredOrderAndFieldsByNameOrByPosition) {
    PutCriteria("Zeta");
    PutCriteria("Alpha");
    // The first listed is shown: the stored order, not the alphabet.
    Run(R"({ "check": "0x1B9BCA", "select": 0 }, { "check": "0x1B9BD4", "selectText": "City" },
           { "set": "0x1B9BCB", "state": 2 }, { "set": "0x1B9BCC", "text": "Z-" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(CriteriaNames(Def()), (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_EQ(Str(GetCriteria("Zeta").prefix), "Z-");
    // The check box state 2 is stored as 1; Alpha, which was never shown, must keep its 0.
    EXPECT_EQ(GetCriteria("Zeta").prefixOn, 1);
    EXPECT_EQ(GetCriteria("Alpha").prefixOn, 0);

    // By data position: Key (1), City (2), Name (3).
    AppPrefs().sortFieldsByPosition = 1;
    // Alpha was put with no field name in its searches, so the field shown depends on the order of
    // the list. Cancel keeps this run to a pure check.
    Run(R"({ "check": "0x1B9BD4", "selectText": "Key" })", "", "Alpha", "kCancelButtonWidgetID");
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(SearchCriteriaDialog, OneFieldSearchStoresNoContextAndSwitchingStoresTheShownCriteria) {
    PutCriteria("First");
    PutCriteria("Second");
    // One search on with "or" shown: no context. The switch to Second
    // stores First as shown; Cancel then drops Second's edits only.
    Run(R"({ "set": "0x1B9BD3", "state": 2 }, { "set": "0x1B9BD4", "selectText": "Name" },
           { "set": "0x1B9BD6", "text": "Smith" }, { "set": "0x1B9BD7", "state": 2 }, { "set": "0x1B9BE0", "select": 1 },
           { "set": "0x1B9BD7", "state": 0 }, { "check": "0x1B9BE0", "enabled": false },
           { "set": "0x1B9BCA", "select": 1 }, { "set": "0x1B9BD7", "state": 2 }, { "set": "0x1B9BCD", "state": 2 })",
        "", "", "kCancelButtonWidgetID");
    EXPECT_EQ(Unexpected(), "");
    const SearchCriteria first = GetCriteria("First");
    EXPECT_EQ(first.slots[0].enable, 1);
    EXPECT_EQ(Str(first.slots[0].field), "Name");
    EXPECT_EQ(Str(first.slots[0].string), "Smith");
    // "Or" was chosen while the second search was on, and that search was then switched off. The 0
    // shows that the stored context follows the searches that are on, not the last choice in the
    // drop-down.
    EXPECT_EQ(first.context, 0);
    EXPECT_EQ(GetCriteria("Second").suffixOn, 0) << "Cancel keeps the shown criteria's edits out";

    // Two searches on with "or": context 2, stored by OK.
    Run(R"({ "set": "0x1B9BD3", "state": 2 }, { "set": "0x1B9BD7", "state": 2 }, { "set": "0x1B9BE0", "select": 1 })",
        "", "Second");
    EXPECT_EQ(Unexpected(), "");
    // Entry 1 of the drop-down is stored as 2, so the stored word is not the bare list index; 0
    // stays free for "no context".
    EXPECT_EQ(GetCriteria("Second").context, 2);
    EXPECT_EQ(GetCriteria("First").context, 0);
}

TEST_F(SearchCriteriaDialog, NewStartsFromTheShownFieldChoicesAndDeleteKeepsTheLast) {
    PutCriteria("Only", [](SearchCriteria& c) { SetP(c.slots[0].field, "Key"); });
    // The name dialog that New opens is a script entry of its own beside the criteria dialog, not
    // a step in its list. The field is changed to City before New is pressed, so Fresh can get
    // City only from the widgets, since the stored criteria says Key.
    Run(R"({ "set": "0x1B9BD3", "state": 2 }, { "set": "0x1B9BD4", "selectText": "City" }, { "press": "0x1B9BC8" })",
        R"(, { "dialog": 253, "do": [ { "set": "0x1B9B67", "text": "Fresh" }, { "press": "kOKButtonWidgetID" } ] })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(CriteriaNames(Def()), (std::vector<std::string>{"Only", "Fresh"}));
    EXPECT_EQ(Str(GetCriteria("Fresh").slots[0].field), "City");
    EXPECT_EQ(Str(GetCriteria("Only").slots[0].field), "Key") << "New does not store the criteria it leaves";
    EXPECT_EQ(flags_, 1);

    // Delete Fresh (asked first), then the last one is refused.
    ClearEvents();
    // Fresh was stored second, so it is entry 1. The first press deletes it after the question,
    // which leaves one criteria, and the same button then meets the refusal. The alerts are listed
    // in that order.
    Run(R"({ "set": "0x1B9BCA", "select": 1 }, { "press": "0x1B9BC7" }, { "press": "0x1B9BC7" })",
        R"(, { "alert": { "contains": "Fresh" }, "press": 1 },
             { "alert": { "contains": "at least one search criteria" }, "press": 1 })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(CriteriaNames(Def()), std::vector<std::string>{"Only"});
}

TEST_F(SearchCriteriaDialog, AtTheLimitANewNameIsRefusedAloudAndTheShownFieldsStay) {
    // The names run from C0 upwards. C0 is stored first, so it is the one shown when the dialog
    // opens without a name.
    for (int i = 0; i < kMaxSearchCriteria; ++i) PutCriteria("C" + std::to_string(i));
    Run(R"({ "set": "0x1B9BCB", "state": 2 }, { "set": "0x1B9BCC", "text": "kept" }, { "press": "0x1B9BC8" },
           { "check": "0x1B9BCC", "text": "kept" })",
        R"(, { "dialog": 253, "do": [ { "set": "0x1B9B67", "text": "Extra" }, { "press": "kOKButtonWidgetID" } ] },
             { "alert": { "contains": "500 search criteria" }, "press": 1 })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(CriteriaNames(Def()).size(), static_cast<std::size_t>(kMaxSearchCriteria));
    // The refused New left the typed prefix in the widgets, and OK then stored it in C0.
    EXPECT_EQ(Str(GetCriteria("C0").prefix), "kept");
}

TEST_F(SearchCriteriaDialog, TheModeShowsTheFragmentOrTheFieldSearches) {
    PutCriteria("Only");
    struct Case {
        int32_t editorMode;
        bool fields, sql, http;
    } cases[] = {{-1, true, false, false}, {1, false, true, false}, {2, false, false, true}};
    for (const Case& c : cases) {
        EditorDataAccessMode = c.editorMode;
        auto visible = [](const char* id, bool on) {
            return std::string(R"({ "check": ")") + id + R"(", "visible": )" + (on ? "true" : "false") + " }";
        };
        Run(visible("0x1B9BD4", c.fields) + ", " + visible("0x1B9BD2", c.sql) + ", " + visible("0x1B9D44", c.http), "",
            "", "kCancelButtonWidgetID");
        EXPECT_EQ(Unexpected(), "") << c.editorMode;
    }
}

TEST_F(SearchCriteriaDialog, TheMenuActionHandsItsChangesToThePlugIn) {
    PutCriteria("Only");
    // Cleared first, so that the 1 found below comes from this action.
    RecordDefinitionsChangedFlag = 0;
    // The dialog is left with Cancel, yet the change made by the button before it still has to be
    // reported.
    Script(R"([ { "dialog": 259, "do": [ { "press": "0x1B9BC5" }, { "press": "kCancelButtonWidgetID" } ] } ])");
    DispatchMenuAction(nullptr, ActionID{0x1B9B1D}, nullptr);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(RecordDefinitionsChangedFlag, 1);
}

// ---- verify data file ----------------------------------------------------

class VerifyDataFile : public SearchCriteriaDialog {
protected:
    // Replaces the fixture's three fields by a two-column CSV keyed on its first column, and adds
    // a link City that reads the field city. Call it before Search, which asks for that link.
    void UseData() {
        const fs::path path = hosttest::TestHome::Current() / "people.csv";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. Binary mode keeps the written line ends as they are on every platform.
        std::ofstream(path, std::ios::binary) << "k1,Paris\r\nk2,Rome\r\nk3,\r\n";
        RecordDefinition* d = Def();
        d->fileType = 1;
        d->osType = 1;
        // Clears the names left by SetUp; without this the third field, Name, would stay in the
        // table although the file has two columns.
        std::memset(d->fieldName, 0, sizeof d->fieldName);
        d->fieldName[0] = {1, {}};
        SetP(d->fieldName[0].name, "key");
        d->fieldName[1] = {2, {}};
        SetP(d->fieldName[1].name, "city");
        SetP(d->keyField, "key");
        // With no stored path the first search has to build the index. The test later reads the
        // index's place from this same field.
        d->databasePath[0] = 0;
        std::snprintf(d->databaseFullPath, sizeof d->databaseFullPath, "%s", path.c_str());
        ExtractionRecordEdit link{};
        SetP(link.name, "City");
        SetP(link.record.name, "City");
        SetP(link.record.field, "city");
        link.action = kEditPut;
        ASSERT_EQ(EditCurrentExtractionRecord(&link, 0), 0);
    }
    int32_t Search() {
        PMString range;
        // Neither 0 nor 1, so a test can tell a value written by the search from one left
        // untouched.
        cancelled_ = -1;
        int16_t fieldStatus = 0;
        return ReindexAttachedDataIfNeeded("City", kSearchHasData, PMString(), 0, range, &cancelled_, &fieldStatus);
    }
    // Unlike Run, this adds no closing press; the caller's actions must end with one.
    static void Answer(const std::string& actions) {
        Script(R"([ { "dialog": 311, "do": [ )" + actions + " ] } ]");
    }
    int16_t cancelled_ = -1;
};

TEST_F(VerifyDataFile, OkRebuildAndCancelGiveTheirWordsAndOnlyConfirmingStoresTheBox) {
    // The preference carries over from case to case. Its values run 1 after OK, 1 after Cancel
    // with the box cleared, 0 after the rebuild button, 1 with the box set again, and 0 at the
    // end.
    AppPrefs().reindexAttachedData = 1;
    struct Case {
        const char* actions;
        int16_t cancelled, rebuild;
        uint8_t stored;
    } cases[] = {
        {R"({ "press": "kOKButtonWidgetID" })", 0, 0, 1},
        {R"({ "set": "0x1DB407", "state": 0 }, { "press": "kCancelButtonWidgetID" })", 1, 0, 1},
        {R"({ "set": "0x1DB407", "state": 0 }, { "press": "0x1DB404" })", 0, 1, 0},
        {R"({ "set": "0x1DB407", "state": 2 }, { "press": "kOKButtonWidgetID" })", 0, 0, 1},
        {R"({ "set": "0x1DB407", "state": 0 }, { "press": "kOKButtonWidgetID" })", 0, 0, 0},
    };
    for (const Case& c : cases) {
        Answer(c.actions);
        const VerifyDataFileWords words = RunVerifyDataFileDialog();
        EXPECT_EQ(Unexpected(), "") << c.actions;
        EXPECT_EQ(words.cancelled, c.cancelled) << c.actions;
        EXPECT_EQ(words.rebuild, c.rebuild) << c.actions;
        EXPECT_EQ(AppPrefs().reindexAttachedData, c.stored) << c.actions;
    }
}

TEST_F(VerifyDataFile, TheRecordSearchAsksOnlyWithThePreferenceAndAnIndex) {
    UseData();
    AppPrefs().reindexAttachedData = 0;
    ASSERT_EQ(Search(), 2);  // builds the index, asks nothing
    EXPECT_EQ(Unexpected(), "");
    // The index now exists and the preference is on, which are the two conditions for the
    // question. Cancelling makes the search return 0 and sets the cancelled word.
    AppPrefs().reindexAttachedData = 1;
    Answer(R"({ "press": "kCancelButtonWidgetID" })");
    EXPECT_EQ(Search(), 0);
    EXPECT_EQ(cancelled_, 1);
    EXPECT_EQ(Unexpected(), "");

    // Rebuild: the index is made again before the search.
    const fs::path index = Def()->databasePath;
    // Set back by an hour so that a rebuild shows in the time stamp even when the whole test runs
    // within one tick of the file system's clock.
    const auto old = fs::last_write_time(index) - std::chrono::hours(1);
    fs::last_write_time(index, old);
    Answer(R"({ "press": "0x1DB404" })");
    EXPECT_EQ(Search(), 2);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_NE(fs::last_write_time(Def()->databasePath), old);
}

}  // namespace
