// The record-definitions dialog: the buttons act on the loaded set at once,
// OK and Cancel only decide which definition stays in use; the default
// definition cannot be deleted or renamed; and the bus request that opens
// the dialog for a client.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DataDialogsTestSupport.h"
#include "core/actions/ActionDispatch.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/PlugInDialogs.h"
#include "engine/bus/in/queries/inline/DialogRequests.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/DbDefsDialog.h"

namespace {

using namespace uidatatest;

// Opens the record-definitions dialog under a script and then compares the loaded set, the
// definition in use and the change word with what the buttons should have left. New, Duplicate,
// Rename and Delete alter the set while the dialog is still open, so their results outlast Cancel;
// the closing button only affects which definition is current. The fixture points
// DbDefsOpenerFlags at its own member to catch the change word, and turns off the preference that
// lets documents carry their own definition. Definitions are listed in name order here, and the
// scripts that select by index depend on that.
class DbDefs : public DataDialogTest {
protected:
    // The preference is saved before it is overwritten, because it is shared state that TearDown
    // has to put back.
    void SetUp() override {
        DataDialogTest::SetUp();
        saved_ = AppPrefs().documentCarriesDefinition;
        AppPrefs().documentCarriesDefinition = 0;
        opener = 0;
        DbDefsOpenerFlags = &opener;
    }
    // The pointer to `opener` is cleared first, since that member dies with the fixture. The
    // preference and the two flags are also restored before the base TearDown stops the host.
    void TearDown() override {
        DbDefsOpenerFlags = nullptr;
        AppPrefs().documentCarriesDefinition = saved_;
        DataPreviewOpen = 0;
        RecordDefinitionsChangedFlag = 0;
        DataDialogTest::TearDown();
    }
    static void Add(const std::string& name) {
        RecordDefinition* made = nullptr;
        ASSERT_EQ(InsertNewRecordDefinition(LoadedRecordDefinitionSets, P(name).data(), &made, 0), 0);
    }
    // Returns null when there is no such definition, because `found` starts null and the lookup's
    // status is ignored. The tests use that to prove a deletion.
    static RecordDefinition* Named(const std::string& name) {
        RecordDefinition* found = nullptr;
        FindRecordDefinition(P(name).data(), &found, 0);
        return found;
    }
    // The list has no count to ask for, so the loop runs until an index yields nothing. `d` has to
    // be declared inside the loop: a pointer left from the round before would keep it from ending.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int32_t i = 0;; ++i) {
            RecordDefinition* d = nullptr;
            GetRecordDefinitionByIndex(i, &d, 0);
            if (!d) return names;
            names.push_back(Str(d->name));
        }
    }
    static std::string InUse() { return Str(CurrentRecordDefinitionName); }
    // The script has to be loaded before the dialog opens, since the modal dialog is worked by it.
    // When the call returns the dialog has closed, and the caller can check the results at once.
    static void Run(const std::string& steps) {
        Script(steps);
        OpenPluginDialogEx(kDbDefsDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    }
    // Builds the script entry that answers the name question (dialog 253). The name is pasted into
    // the JSON as it is, so it must not contain a quotation mark or a backslash.
    static std::string NameDialog(const std::string& name) {
        return R"({ "dialog": 253, "do": [ { "set": "0x1B9B67", "text": ")" + name +
               R"(" }, { "press": "kOKButtonWidgetID" } ] })";
    }

    int16_t opener = 0;
    uint8_t saved_ = 0;
};

// One run presses Duplicate and then New, and the two name entries are used in that order: "Copy",
// then "Stock". After each, the list already shows the new definition as chosen, so OK leaves the
// last one, "Stock", in use.
TEST_F(DbDefs, NewAndDuplicateActAtOnceAndOkKeepsTheNewDefinitionInUse) {
    // Gives the original an index path, so that the empty path checked later in the copy shows it
    // was cleared and not merely never set.
    std::snprintf(Def()->databasePath, sizeof Def()->databasePath, "%s", "orders.idx");
    Run(R"([ { "dialog": 252, "do": [ { "check": "0x1B9B60", "selectText": "Orders" },
                                      { "check": "0x1B9B62", "text": "Text File" },
                                      { "press": "0x1B9B56" }, { "check": "0x1B9B60", "selectText": "Copy" },
                                      { "press": "0x1B9B58" }, { "check": "0x1B9B60", "selectText": "Stock" },
                                      { "press": "kOKButtonWidgetID" } ] },)" +
        NameDialog("Copy") + "," + NameDialog("Stock") + "]");
    EXPECT_EQ(Unexpected(), "");
    ASSERT_TRUE(Named("Copy") && Named("Stock") && Named("Orders"));
    EXPECT_EQ(Named("Copy")->databasePath[0], 0) << "the copy's data file is indexed anew";
    EXPECT_STREQ(Named("Orders")->databasePath, "orders.idx");
    // A new definition does not start blank: it has a comma as delimiter, a double quotation mark
    // as qualifier and key-field case switched on.
    EXPECT_EQ(Str(Named("Stock")->fDelimiter), ",");
    EXPECT_EQ(Str(Named("Stock")->textQualifier), "\"");
    EXPECT_EQ(Named("Stock")->useKeyfieldCase, 1);
    EXPECT_EQ(InUse(), "Stock");
    EXPECT_EQ(opener, 1);
}

// "Orders" has a data file but no index, so the dialog names the file, says it must be indexed and
// leaves the rebuild button enabled. "Empty" has no file and shows "None". Cancel then returns
// from "Empty" to "Orders".
TEST_F(DbDefs, TheLinesTellWhatTheDefinitionReads) {
    const std::string folder = ::testing::TempDir() + "dbdefs-lines";
    std::filesystem::create_directories(folder);
    const std::string data = folder + "/people.csv";
    // The unnamed stream is closed at the end of this statement, so the rows are on disk before
    // the dialog looks at the file.
    std::ofstream(data) << "key,city\r\n1,Oslo\r\n";
    Add("Empty");
    std::snprintf(Def()->databaseFullPath, sizeof Def()->databaseFullPath, "%s", data.c_str());
    Run(R"([ { "dialog": 252, "do": [ { "check": "0x1B9B62", "text": "Text File" },
                                      { "check": "0x1B9B64", "text": "people.csv" },
                                      { "check": "0x1B9B63", "text": "Not ready: the data file must be indexed" },
                                      { "check": "0x1B9B5C", "enabled": true },
                                      { "set": "0x1B9B60", "selectText": "Empty" },
                                      { "check": "0x1B9B64", "text": "None" },
                                      { "press": "kCancelButtonWidgetID" } ] } ])");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(InUse(), "Orders");
    std::filesystem::remove_all(folder);
}

TEST_F(DbDefs, AnHttpDefinitionShowsItsSourceAndCannotBeRebuilt) {
    // Starts only the HTTP module. The restart also builds a new set, so the definition must be
    // changed after it and not before.
    RestartHost({false, true});
    DbDefsOpenerFlags = &opener;
    // Mode 2 is HTTP. The source line then shows the data source's name instead of a file name,
    // and the rebuild button is off.
    Def()->dataAccessMode = 2;
    SetP(Def()->httpDataSourceName, "catalogue");
    Run(R"([ { "dialog": 252, "do": [ { "check": "0x1B9B62", "text": "HTTP" }, { "check": "0x1B9B64", "text": "catalogue" },
                                      { "check": "0x1B9B5C", "enabled": false },
                                      { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(Unexpected(), "");
}

// Cancel looks for the definition that was in use at opening by its name. After a mere choice
// "Orders" is found again; after the rename to "Sales" the name is gone, so the first in the list,
// "Alpha", becomes current. The rename itself stays.
TEST_F(DbDefs, CancelBringsBackTheDefinitionInUseAtOpeningOrTheFirstWhenItWasRenamed) {
    Add("Alpha");
    struct Row {
        const char* what;
        std::string steps;
        const char* inUse;
        std::vector<std::string> names;
    };
    // The renaming row must come last: each round starts by making "Orders" current, and after
    // that row no definition has this name.
    const Row rows[] = {
        {"choose, then cancel",
         R"([ { "dialog": 252, "do": [ { "set": "0x1B9B60", "select": 0 }, { "check": "0x1B9B60", "selectText": "Alpha" },
                                        { "press": "kCancelButtonWidgetID" } ] } ])",
         "Orders", {"Alpha", "Orders"}},
        {"rename the one in use, then cancel",
         R"([ { "dialog": 252, "do": [ { "press": "0x1B9B59" }, { "press": "kCancelButtonWidgetID" } ] },)" +
             NameDialog("Sales") + "]",
         "Alpha", {"Alpha", "Sales"}},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(MakeRecordDefinitionCurrent(P("Orders").data(), 0), 0);
        // Cleared for each row, so the 1 expected below comes from this run and not from the one
        // before.
        opener = 0;
        Run(row.steps);
        EXPECT_EQ(Unexpected(), "") << row.what;
        EXPECT_EQ(InUse(), row.inUse) << row.what;
        EXPECT_EQ(Names(), row.names) << row.what;
        EXPECT_EQ(opener, 1) << row.what << ": the change word reaches the opener";
        ClearEvents();
    }
}

// Deleting asks first, and button 1 of the alert confirms. "Alpha" and "Orders" remain, and the
// first of them in name order is chosen at once, before OK is pressed.
TEST_F(DbDefs, DeletingTheDefinitionInUseMakesTheFirstRemainingOneCurrent) {
    Add("Alpha");
    Add("Zeta");
    ASSERT_EQ(MakeRecordDefinitionCurrent(P("Zeta").data(), 0), 0);
    Run(R"([ { "dialog": 252, "do": [ { "press": "0x1B9B57" }, { "check": "0x1B9B60", "selectText": "Alpha" },
                                      { "press": "kOKButtonWidgetID" } ] },
             { "alert": { "contains": "Zeta" }, "press": 1 } ])");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_FALSE(Named("Zeta"));
    EXPECT_TRUE(Named("Alpha") && Named("Orders"));
    EXPECT_EQ(InUse(), "Alpha");
}

// Each refusal shows an alert, leaves the dialog open for OK and changes neither the list nor the
// definition in use.
TEST_F(DbDefs, TheDefaultAndTheOnlyDefinitionAreKept) {
    struct Row {
        const char* what;
        std::string inUse;
        const char* button;
        const char* alert;
    };
    // The order matters: the first row needs a set that holds only "Orders". The second row adds
    // "Default Definition", and the third finds it already there.
    const Row rows[] = {
        {"the only definition", "Orders", "0x1B9B57", "only record definition"},
        {"delete the default", "Default Definition", "0x1B9B57", "cannot be deleted"},
        {"rename the default", "Default Definition", "0x1B9B59", "cannot be renamed"},
    };
    for (const Row& row : rows) {
        if (row.inUse != "Orders" && !Named(row.inUse)) Add(row.inUse);
        ASSERT_EQ(MakeRecordDefinitionCurrent(P(row.inUse).data(), 0), 0);
        // Taken after the row's definition has been added, so the comparison covers only what the
        // dialog did.
        const std::vector<std::string> before = Names();
        Run(std::string(R"([ { "dialog": 252, "do": [ { "press": ")") + row.button +
            R"(" }, { "press": "kOKButtonWidgetID" } ] }, { "alert": { "contains": ")" + row.alert +
            R"(" }, "press": 1 } ])");
        EXPECT_EQ(Unexpected(), "") << row.what;
        EXPECT_EQ(Names(), before) << row.what;
        EXPECT_EQ(InUse(), row.inUse) << row.what;
        ClearEvents();
    }
}

// The list holds "Default Definition" at 0 and "Orders" at 1, so the script chooses "Orders". The
// dialog answers with an alert and puts the choice back, and OK therefore keeps the default in
// use.
TEST_F(DbDefs, WhileDocumentsCarryTheirOwnDefinitionTheSetButtonsAreOffAndTheChoiceReturns) {
    Add("Default Definition");
    ASSERT_EQ(MakeRecordDefinitionCurrent(P("Default Definition").data(), 0), 0);
    // Set after the definitions are prepared; TearDown restores the saved value.
    AppPrefs().documentCarriesDefinition = 1;
    Run(R"([ { "dialog": 252, "do": [ { "check": "0x1B9B58", "enabled": false }, { "check": "0x1B9B56", "enabled": false },
                                      { "check": "0x1B9B59", "enabled": false }, { "check": "0x1B9B57", "enabled": false },
                                      { "check": "0x1B9B5A", "enabled": true },
                                      { "set": "0x1B9B60", "select": 1 },
                                      { "check": "0x1B9B60", "selectText": "Default Definition" },
                                      { "press": "kOKButtonWidgetID" } ] },
             { "alert": { "contains": "its own record definition" }, "press": 1 } ])");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(InUse(), "Default Definition");
}

TEST_F(DbDefs, TheBusRequestOpensTheDialogUnlessADataPreviewIsOpen) {
    Add("Alpha");
    // Without an opener's word, the change is reported in RecordDefinitionsChangedFlag instead.
    DbDefsOpenerFlags = nullptr;
    Script(R"([ { "dialog": 252, "do": [ { "set": "0x1B9B60", "select": 0 }, { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(OpenMergeDialog(MergeBusCall{}), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(InUse(), "Alpha");
    EXPECT_EQ(RecordDefinitionsChangedFlag, 1) << "the change reaches the variable-links panel";

    ClearEvents();
    // Reset so that the final check can show that the refused request reports no change.
    RecordDefinitionsChangedFlag = 0;
    DataPreviewOpen = 1;
    Script(R"([ { "alert": { "contains": "" }, "press": 1 } ])");
    // The status is 0 here too, although only an alert appeared, so a client cannot learn from it
    // that the dialog was refused.
    EXPECT_EQ(OpenMergeDialog(MergeBusCall{}), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_TRUE(Events(host::ui::UIEvent::Kind::Dialog).empty()) << "no dialog while the preview is open";
    EXPECT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(RecordDefinitionsChangedFlag, 0);
}

}  // namespace
