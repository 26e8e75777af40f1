// The record-definition editor: the data modules' probes and fragment
// lists, the checks on OK, what Apply stores and what it keeps, and the
// editor's access-mode global.
#include <filesystem>
#include <string>
#include <vector>

#include "DataDialogsTestSupport.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetLookup.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/EditDbDefDialog.h"
#include "ui/data/FieldNamesDialog.h"
#include "ui/data/PriceStyleDialog.h"
#include "records/settings/MergeModuleMode.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include <cstring>
#include <unistd.h>

namespace {

using namespace uidatatest;
namespace fs = std::filesystem;

// What a recording sub-dialog saw of the open editor.
struct SubDialogCall {
    // The button that was pressed, as the sub-dialog kind the editor asked for.
    EditorSubDialog which;
    // EditorDataAccessMode at the moment of the call. It is copied because the global goes back to
    // -1 when the editor closes, before a test can look at it.
    int32_t editorMode = 0;
    // One entry for each item of the access-mode list, in the order file, SQL, HTTP. It stays
    // empty if the open editor or its list is not found.
    std::vector<bool> modeItemsEnabled;
};
// The opener is a plain function pointer and cannot carry a fixture, so its records are kept in
// this static list. They outlive a test, which is why SetUp clears them.
std::vector<SubDialogCall>& Calls() {
    static std::vector<SubDialogCall> calls;
    return calls;
}

// Takes the place of the real sub-dialog opener while a test runs. It records the editor's state
// and opens no dialog except the field-names one, so a script needs no entries for the other
// sub-dialogs.
void RecordingOpener(EditorSubDialog which, int16_t* flags) {
    // The snapshot is taken before anything opens, so it shows the editor as it was when the
    // button was pressed.
    SubDialogCall call{which, EditorDataAccessMode, {}};
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    // The editor is looked up among the open dialogs because the opener receives only the kind and
    // the flags. The result may be null, and then no items are recorded.
    if (IDialog* editor = mgr->FindOpenDialog(PluginID{0x1B9B00}, kEditDbDefDialogRsrcID)) {
        InterfacePtr<IPanelControlData> panel(editor, IID_IPANELCONTROLDATA);
        if (auto items = QueryWidgetData<IDropDownListController>(panel, kEditDbDefModePopup))
            for (int32_t i = 0; i < GetDropDownCount(panel, kEditDbDefModePopup); ++i)
                call.modeItemsEnabled.push_back(items->IsItemEnabled(i));
    }
    // Field names are passed on to the real dialog, because one test needs its effect on the
    // editor. The call returns once that dialog has closed.
    if (which == EditorSubDialog::kFieldNames) OpenEditorSubDialogByView(which, flags);
    // The picture-search-path dialog applies its settings to the block.
    if (which == EditorSubDialog::kPictureSearchPath) {
        // Works on the editor's block, not on the stored definition: the image is read out,
        // changed and written back whole. The path must therefore reach the definition through the
        // editor's own OK.
        RecordDefinitionEdit* block = EditDbDefBlock();
        RecordDefinition image{};
        ReadEditImage(*block, &image);
        std::strcpy(image.pictureSearch.searchPath, "/pictures/orders");
        WriteEditImage(block, image);
        *flags |= 4;
    }
    // Added last, so a call that opened a real dialog appears in the list only after that dialog
    // has closed.
    Calls().push_back(call);
}

// Fixture for the record-definition editor. It puts the recording opener in place of the real one
// and provides a folder for the SQLite files that serve as data sources. Tests that need real
// sub-dialogs set OpenEditorSubDialog back themselves.
class Editor : public DataDialogTest {
protected:
    void SetUp() override {
        DataDialogTest::SetUp();
        Calls().clear();
        OpenEditorSubDialog = &RecordingOpener;
        // The process ID in the name keeps test processes that run at the same time out of each
        // other's folder.
        folder_ = fs::temp_directory_path() / ("uidata-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The opener is a global, so the real one is put back for whatever runs next in this
        // process.
        OpenEditorSubDialog = &OpenEditorSubDialogByView;
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not stop the base TearDown from running.
        fs::remove_all(folder_, ec);
        DataDialogTest::TearDown();
    }
    static void Run(const std::string& steps) {
        Script(steps);
        OpenPluginDialogEx(kEditDbDefDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    }
    // For runs where only the editor itself (dialog 254) has to be answered. A test that also
    // expects an alert or a further dialog must pass the whole script to Run.
    static void RunEditor(const std::string& actions) { Run(R"([ { "dialog": 254, "do": [ )" + actions + " ] } ]"); }
    // An SQLite data source listing `statements` as its fragments.
    std::string SqlSource(const std::vector<std::string>& statements) {
        const fs::path path = folder_ / "orders.sqlite";
        std::string script = "CREATE TABLE statements (text TEXT);";
        // Each statement is pasted between single quotation marks, so it must not contain one
        // itself.
        for (const std::string& s : statements) script += "INSERT INTO statements VALUES ('" + s + "');";
        bustest::MakeSqliteDatabase(path, script);
        return path.string();
    }
    // The text is stored with a length byte in front, so it can have at most 255 bytes; SetP does
    // not check this.
    static void SetFragment(FlaggedText256& f, bool on, const std::string& text) {
        f.on = on;
        SetP(f.text, text);
    }

    fs::path folder_;
};

// The file mode is enabled in every case, while the SQL and HTTP items each follow their own
// module. The list can only be inspected while the editor is open, so the script presses the
// variable-links button and the recording opener reads the items.
TEST_F(Editor, TheModuleModesAreAvailableOnlyWhenTheirModulesAnswer) {
    struct Case {
        HostModules modules;
        std::vector<bool> enabled;
    } cases[] = {
        {{false, false}, {true, false, false}},
        {{true, false}, {true, true, false}},
        {{false, true}, {true, false, true}},
        {{true, true}, {true, true, true}},
    };
    for (const Case& c : cases) {
        // Each case needs a host with other modules, and the restart also makes a new "Orders".
        RestartHost(c.modules);
        Calls().clear();
        RunEditor(R"({ "press": "0x1B9B6C" }, { "press": "kCancelButtonWidgetID" })");
        EXPECT_EQ(Unexpected(), "");
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].which, EditorSubDialog::kVariableLinks);
        EXPECT_EQ(Calls()[0].modeItemsEnabled, c.enabled) << c.modules.sql << c.modules.http;
    }
}

// A stored fragment that the module does not list is added behind the listed ones instead of being
// lost. With "None" at 0 and three listed statements at 1 to 3, "COMMIT" becomes item 4. The HTTP
// list has only "None", so "GET /start" becomes item 1.
TEST_F(Editor, FragmentListsKeepAStoredNameTheModuleDoesNotList) {
    RestartHost({true, true});
    RecordDefinition* d = Def();
    d->dataAccessMode = 1;
    // A fragment longer than a setting holds is cut to its 255 bytes.
    SetP(d->odbcDataSourceName, SqlSource({"BEGIN", "SET x = 1", "--" + std::string(298, 'y')}));
    // Two dashes and 253 letters make 255 bytes, which is exactly what remains of the listed
    // 300-byte statement. The stored text therefore matches item 3 and is not added a second time.
    SetFragment(d->sqlRowCount, true, "--" + std::string(253, 'y'));
    SetFragment(d->sqlPrologue, true, "SET x = 1");
    SetFragment(d->sqlEpilogue, true, "COMMIT");        // not listed by the module
    SetFragment(d->reqPrologue, true, "GET /start");    // the HTTP module lists nothing
    RunEditor(R"({ "check": "0x1B9B75", "visible": true },
                 { "check": "0x1B9B75", "selectText": "SET x = 1" },
                 { "check": "0x1B9B78", "selectText": "COMMIT" }, { "check": "0x1B9B78", "select": 4 },
                 { "check": "0x1B9B8A", "select": 3 },
                 { "check": "0x1B9D9A", "selectText": "GET /start" }, { "check": "0x1B9D9A", "select": 1 },
                 { "check": "0x1B9B7A", "visible": false },
                 { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    // Looked up again after OK, so the checks read the definition now in the set and not through a
    // pointer taken before the editor ran.
    d = Def();
    EXPECT_EQ(d->dataAccessMode, 1);
    EXPECT_EQ(d->sqlPrologue.on, 1);
    EXPECT_EQ(Str(d->sqlPrologue.text), "SET x = 1");
    EXPECT_EQ(d->sqlEpilogue.on, 1);
    EXPECT_EQ(Str(d->sqlEpilogue.text), "COMMIT");
    EXPECT_EQ(d->reqPrologue.on, 1);
    EXPECT_EQ(Str(d->reqPrologue.text), "GET /start");
    EXPECT_EQ(d->sqlRowCount.on, 1);
    EXPECT_EQ(Str(d->sqlRowCount.text), "--" + std::string(253, 'y'));
}

// Item 0 clears the flag, but the item's own text is stored, so the definition ends with "None"
// and not with "BEGIN" or an empty string. Code that reads a fragment must go by `on` and not by
// the text.
TEST_F(Editor, ChoosingItemZeroTurnsAFragmentOffAndKeepsTheItemText) {
    RestartHost({true, false});
    RecordDefinition* d = Def();
    d->dataAccessMode = 1;
    SetP(d->odbcDataSourceName, SqlSource({"BEGIN"}));
    SetFragment(d->sqlPrologue, true, "BEGIN");
    RunEditor(R"({ "check": "0x1B9B75", "select": 1 }, { "set": "0x1B9B75", "select": 0 },
                 { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Def()->sqlPrologue.on, 0);
    EXPECT_EQ(Str(Def()->sqlPrologue.text), "None");
}

// The limit is 100 bytes. At 120 the first OK shows the alert, the editor stays open and the focus
// moves to the table's widget; after item 0 is chosen the second OK succeeds. Unlike an SQL
// fragment, the table name is then stored empty.
TEST_F(Editor, AnImportTableNameOverAHundredBytesIsRefusedOnItsWidget) {
    RecordDefinition* d = Def();
    d->importTransTableOn = 1;
    SetP(d->importTransTable, std::string(120, 't'));
    Run(std::string(R"([ { "dialog": 254, "do": [ { "check": "0x1B9B81", "selectText": ")" + std::string(120, 't') + R"(" },
                                      { "press": "kOKButtonWidgetID" },
                                      { "expectFocus": "0x1B9B81" }, { "set": "0x1B9B81", "select": 0 },
                                      { "press": "kOKButtonWidgetID" } ] },
             { "alert": { "text": "The name of the import translation table has 120 characters; a table name may have at most 100." }, "press": 1 } ])"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Def()->importTransTableOn, 0);
    EXPECT_EQ(Str(Def()->importTransTable), "");

    // A name of exactly 100 bytes is taken and stored again as it was.
    d = Def();
    // The run above switched the table off, so both the flag and the name have to be set again for
    // the case at the limit.
    d->importTransTableOn = 1;
    SetP(d->importTransTable, std::string(100, 'u'));
    RunEditor(R"({ "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Def()->importTransTableOn, 1);
    EXPECT_EQ(Str(Def()->importTransTable), std::string(100, 'u'));
}

// EditorDataAccessMode is -1 while no editor is open. During editing it follows the list before
// anything is stored: the same button is pressed twice and sees 0, then 2.
TEST_F(Editor, TheAccessModeGlobalFollowsTheDropDownAndIsClearedOnClosing) {
    RestartHost({true, true});
    EXPECT_EQ(EditorDataAccessMode, -1);
    RunEditor(R"({ "press": "0x1B9B6C" }, { "set": "0x1B9B71", "select": 2 }, { "press": "0x1B9B6C" },
                 { "check": "0x1B9D9A", "visible": true }, { "check": "0x1B9B7A", "visible": false },
                 { "press": "kCancelButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    // Stops the test if a call is missing, since the next lines index into the list.
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].editorMode, 0);
    EXPECT_EQ(Calls()[1].editorMode, 2);
    EXPECT_EQ(EditorDataAccessMode, -1);
    EXPECT_EQ(Def()->dataAccessMode, 0);  // Cancel stores nothing of the widgets
    // The counterpart to Cancel: OK stores the chosen mode 1, and the global is cleared in the
    // same way.
    RunEditor(R"({ "set": "0x1B9B71", "select": 1 }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(EditorDataAccessMode, -1);
    EXPECT_EQ(Def()->dataAccessMode, 1);
}

// The fixture's own host has neither data module, so both modes are unavailable here. The warning
// comes before the editor opens. The list still shows the stored mode and OK keeps it, but the
// editor shows the file widgets and gives its sub-dialogs mode 0.
TEST_F(Editor, AModuleModeWhoseModuleIsAbsentIsKeptShownAsUnavailableAndWarned) {
    struct Case {
        int16_t mode;
        const char* warning;
    } cases[] = {{1, "The SQL data module is not available."}, {2, "The HTTP data module is not available."}};
    // The calls are not cleared between the two cases, which is why the check below looks at the
    // last one.
    for (const Case& c : cases) {
        ClearEvents();
        Def()->dataAccessMode = c.mode;
        Run(std::string(R"([ { "alert": { "contains": ")") + c.warning + R"(", "kind": "warning" }, "press": 1 },
                 { "dialog": 254, "do": [ { "check": "0x1B9B71", "select": )" + std::to_string(c.mode) + R"( },
                                          { "check": "0x1B9D9F", "visible": true },
                                          { "check": "0x1B9B7A", "visible": true },
                                          { "check": "0x1B9B75", "visible": false },
                                          { "check": "0x1B9D9A", "visible": false },
                                          { "press": "0x1B9B6C" }, { "press": "kOKButtonWidgetID" } ] } ])");
        EXPECT_EQ(Unexpected(), "") << c.mode;
        EXPECT_EQ(Def()->dataAccessMode, c.mode);
        ASSERT_FALSE(Calls().empty());
        EXPECT_EQ(Calls().back().editorMode, 0);  // in effect the file mode meanwhile
    }
    // A file-mode definition opens without a warning and without the note.
    ClearEvents();
    Def()->dataAccessMode = 0;
    RunEditor(R"({ "check": "0x1B9D9F", "visible": false }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_TRUE(Alerts().empty());
}

// OK must leave alone what the editor did not change. The test stores values in the
// search-and-replace sets, the file settings and the picture search, presses OK without touching a
// widget and expects all of them back.
TEST_F(Editor, ApplyKeepsTheStoredSearchReplaceSetsAndTheFileSettings) {
    RecordDefinition* d = Def();
    d->bsrSetOn1 = 1;
    SetP(d->bsrSet1, "Import fixes");
    d->bsrSetOn2 = 1;
    SetP(d->bsrSet2, "Export fixes");
    d->fileType = 5;
    // "#" and, below, the single quotation mark differ from the comma and double quotation mark
    // that a new definition gets, so falling back to those defaults would be noticed.
    SetP(d->fDelimiter, "#");
    d->osType = 2;
    d->textQualifierOn = 1;
    SetP(d->textQualifier, "'");
    // With the picture search on, the path button is enabled as soon as the editor opens; the next
    // test starts with it off and finds the button disabled.
    d->pictureSearch.enable = 1;
    RunEditor(R"({ "check": "0x1B9B85", "enabled": false }, { "check": "0x1B9B7B", "enabled": true },
                 { "check": "0x1B9B7F", "select": 1 }, { "check": "0x1B9B69", "enabled": true },
                 { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    d = Def();
    EXPECT_EQ(d->bsrSetOn1, 1);
    EXPECT_EQ(Str(d->bsrSet1), "Import fixes");
    EXPECT_EQ(d->bsrSetOn2, 1);
    EXPECT_EQ(Str(d->bsrSet2), "Export fixes");
    EXPECT_EQ(d->fileType, 5);
    EXPECT_EQ(Str(d->fDelimiter), "#");
    EXPECT_EQ(d->osType, 2);
    EXPECT_EQ(Str(d->textQualifier), "'");
    EXPECT_EQ(d->pictureSearch.enable, 1);
}

// Two sources meet on OK: the path that the recording opener wrote into the block and the check
// box set in the editor. Both must arrive in the definition, so gathering the widgets may not
// overwrite the path.
TEST_F(Editor, ThePicturePathAppliedInItsDialogIsStoredWithTheEditorsWidgets) {
    int16_t opener = 0;
    // Points at a local variable, so it must be cleared before the test ends. The check in between
    // is a non-fatal EXPECT, which lets the clearing run even when it fails.
    EditDbDefOpenerFlags = &opener;
    RunEditor(R"({ "check": "0x1B9B69", "enabled": false }, { "set": "0x1B9B88", "state": 2 },
                 { "check": "0x1B9B69", "enabled": true }, { "press": "0x1B9B69" },
                 { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EditDbDefOpenerFlags = nullptr;
    EXPECT_EQ(std::string(Def()->pictureSearch.searchPath), "/pictures/orders");
    EXPECT_EQ(Def()->pictureSearch.enable, 1);
    EXPECT_EQ(opener, 4);  // the sub-dialog's change reaches the opener
    // The block exists only while the editor is open, so a sub-dialog must not keep its address.
    EXPECT_EQ(EditDbDefBlock(), nullptr);
}

// These four widgets depend on MergeModuleMode and not on the data-access mode. The file widget
// 0x1B9B7A is checked as visible both times, to show that it does not follow the product mode.
TEST_F(Editor, TheVendoraModeShowsTheKeyFieldSearchCriteriaAndExportTable) {
    struct Case {
        int16_t productMode;
        bool shown;
    } cases[] = {{0, false}, {1, true}};
    RecordDefinition* d = Def();
    d->fieldName[0].number = 1;
    SetP(d->fieldName[0].name, "Id");
    for (const Case& c : cases) {
        // Set before the editor opens, and put back to 0 after the loop because the fixture does
        // not reset this global.
        MergeModuleMode = c.productMode;
        Calls().clear();
        const std::string shown = c.shown ? "true" : "false";
        RunEditor(R"({ "check": "0x1B9B73", "visible": )" + shown + R"( },
                     { "check": "0x1B9B76", "visible": )" + shown + R"( },
                     { "check": "0x1B9B6D", "visible": )" + shown + R"( },
                     { "check": "0x1B9B83", "visible": )" + shown + R"( },
                     { "check": "0x1B9B7A", "visible": true }, { "press": "0x1B9B6D" },
                     { "press": "kCancelButtonWidgetID" })");
        // In the hidden case the script presses the search-criteria button on purpose. The driver
        // reports the press as an unexpected event that names the widget, and no sub-dialog is
        // recorded.
        if (c.shown) {
            EXPECT_EQ(Unexpected(), "");
            ASSERT_EQ(Calls().size(), 1u);
            EXPECT_EQ(Calls()[0].which, EditorSubDialog::kSearchCriteria);
        } else {
            // A hidden button cannot be pressed.
            EXPECT_NE(Unexpected().find("0x1B9B6D"), std::string::npos);
            EXPECT_TRUE(Calls().empty());
        }
        ClearEvents();
    }
    MergeModuleMode = 0;
}

// Runs three real dialogs inside one another: the editor, the price-style dialog (261) and its
// name question (253). The new style is stored when the name is confirmed, so cancelling the two
// outer dialogs does not undo it, and the opener still gets the change bit 1.
TEST_F(Editor, ChangesTheSubDialogsStoredReachTheOpenerAlsoOnCancel) {
    // SetUp installed the recording opener, which would only note the button press; this test
    // needs the real dialog.
    OpenEditorSubDialog = &OpenEditorSubDialogByView;
    StyleRecord style{};
    InitNewStyleRecord(&style);
    SetP(style.name, "Regular");
    ASSERT_EQ(PutStyleRecordIn(LoadedRecordDefinitionSets, Def(), P("Regular").data(), &style, 0), 0);
    SetP(PriceStyleBlock().name, "Regular");  // the editor clears any preset
    int16_t opener = 0;
    EditDbDefOpenerFlags = &opener;
    Run(R"([ { "dialog": 254, "do": [ { "press": "0x1B9B6B" }, { "press": "kCancelButtonWidgetID" } ] },
             { "dialog": 261, "do": [ { "check": "0x1B9C24", "select": 0 }, { "press": "0x1B9C22" },
                                      { "press": "kCancelButtonWidgetID" } ] },
             { "dialog": 253, "do": [ { "set": "0x1B9B67", "text": "Clearance" }, { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(Unexpected(), "");
    EditDbDefOpenerFlags = nullptr;
    EXPECT_EQ(opener, 1);
    StyleRecord* made = nullptr;
    FindStyleRecordByName(Def(), P("Clearance").data(), &made, 0);
    EXPECT_TRUE(made);  // stored at once, kept although both dialogs were cancelled
}

// The editor is set to SQL while the definition still says file. The links dialog must show the
// widgets for SQL, which proves that it reads the editor's mode; after Cancel the stored mode is
// still 0.
TEST_F(Editor, TheVariableLinksButtonOpensTheLinksDialogInTheEditorsModeWithItsFlags) {
    RestartHost({true, false});
    OpenEditorSubDialog = &OpenEditorSubDialogByView;
    // Stored after the restart, because RestartHost replaces the set and a link added earlier
    // would be gone.
    PutLink("Town", "City");
    int16_t opener = 0;
    EditDbDefOpenerFlags = &opener;
    // The links dialog follows the mode chosen in the editor, not the stored one; its
    // new record reaches the opener although the editor is cancelled.
    Run(R"([ { "dialog": 254, "do": [ { "set": "0x1B9B71", "select": 1 }, { "press": "0x1B9B6C" },
                                      { "press": "kCancelButtonWidgetID" } ] },
             { "dialog": 257, "do": [ { "check": "0x1B9BA5", "visible": false }, { "check": "0x1B9E76", "visible": true },
                                      { "press": "0x1B9BA1" }, { "press": "kCancelButtonWidgetID" } ] },
             { "dialog": 283, "do": [ { "set": "0x1B9DED", "text": "Street" }, { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(Unexpected(), "");
    EditDbDefOpenerFlags = nullptr;
    EXPECT_EQ(Def()->dataAccessMode, 0);
    // Tests only the lowest bit, so the check holds whatever other bits the dialogs may add.
    EXPECT_EQ(opener & 1, 1);
    ExtractionRecord* made = nullptr;
    FindExtractionRecordByName(Def(), P("Street").data(), &made, 0);
    EXPECT_TRUE(made);
}

// The key-field list must still show "Name" after the field-names dialog returns, so the choice
// survives that dialog's OK. The added entry is left empty and is dropped, and the fields "Id" and
// "Name" stay although the editor itself is cancelled.
TEST_F(Editor, FieldsStoredByTheFieldNamesDialogStayAfterCancel) {
    RecordDefinition* d = Def();
    d->fieldName[0].number = 1;
    SetP(d->fieldName[0].name, "Id");
    d->fieldName[1].number = 2;
    SetP(d->fieldName[1].name, "Name");
    SetP(d->keyField, "Name");
    int16_t opener = 0;
    EditDbDefOpenerFlags = &opener;
    Run(R"([ { "dialog": 254, "do": [ { "check": "0x1B9B73", "selectText": "Name" }, { "press": "0x1B9B6A" },
                                      { "check": "0x1B9B73", "selectText": "Name" },
                                      { "press": "kCancelButtonWidgetID" } ] },
             { "dialog": 255, "do": [ { "press": "0x1B9E61" }, { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(Unexpected(), "");
    EditDbDefOpenerFlags = nullptr;
    // The empty entry added stores no field; the two names stay.
    d = Def();
    EXPECT_EQ(Str(d->fieldName[0].name), "Id");
    EXPECT_EQ(Str(d->fieldName[1].name), "Name");
    // The recording opener both notes this call and opens the real dialog, so the test can check
    // the button as well as its effect.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].which, EditorSubDialog::kFieldNames);
}

}  // namespace
