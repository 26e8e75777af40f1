// The field-names dialog: the columns of the definition's field table as
// list entries, their labels, the list edits, OK storing the table and
// "links from names".
#include <string>
#include <vector>

#include "DataDialogsTestSupport.h"
#include "DocumentFixture.h"
#include "links/AttachedData.h"
#include "memory/Handles.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "IListControlData.h"
#include "IPanelControlData.h"
#include "UIScript.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "dialogs/PlugInDialogs.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/FieldNamesDialog.h"

namespace {

using namespace uidatatest;

// Fills the definition's field table, drives the dialog with scripted UI steps and compares what
// is left in the table, the links and the change flags. A script has to be queued before its
// dialog opens, because the modal call plays it and returns once the dialog has closed; an empty
// Unexpected() then means that the steps went as planned. Field is a comparable copy of one table
// row, which SetFields writes and Fields reads back. The label test for the modeless dialog
// performs its steps directly on the open dialog instead.
struct Field {
    int16_t number;
    std::string name;
    bool operator==(const Field&) const = default;
};

class FieldNames : public DataDialogTest {
protected:
    // Clears the whole table first, because Fields() reads up to the first empty name and would
    // otherwise pick up rows of an earlier call. The count isn't checked, so callers must stay
    // within the table.
    static void SetFields(const std::vector<Field>& fields) {
        RecordDefinition* d = Def();
        std::memset(d->fieldName, 0, sizeof d->fieldName);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            d->fieldName[i].number = fields[i].number;
            SetP(d->fieldName[i].name, fields[i].name);
        }
    }
    static std::vector<Field> Fields() {
        std::vector<Field> out;
        const RecordDefinition* d = Def();
        // A zero first byte means an empty name and ends the table. The column is taken from
        // number, not from the row position, so gaps between columns take up no row.
        for (int i = 0; i < kMaxFieldEntries && d->fieldName[i].name[0]; ++i)
            out.push_back({d->fieldName[i].number, Str(d->fieldName[i].name)});
        return out;
    }
    // Flattens each link to "name=field/type", for example "City=City/0", so that a whole list can
    // be compared at once.
    static std::vector<std::string> Links() {
        std::vector<std::string> out;
        for (int32_t i = 0;; ++i) {
            // Reset in each round: a pointer that is still null after the call is the end of the
            // list, and the only way out of the loop.
            ExtractionRecord* link = nullptr;
            GetExtractionRecordAt(Def(), i, &link, 0);
            if (!link) return out;
            out.push_back(Str(link->name) + "=" + Str(link->field) + "/" + std::to_string(link->type));
        }
    }
    // Covers scripts that stay within dialog 255. Tests that also answer alerts or a nested dialog
    // build the full script themselves.
    static void Run(const std::string& actions) {
        Script(R"([ { "dialog": 255, "do": [ )" + actions + " ] } ]");
        OpenPluginDialogEx(kFieldNamesDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    }
};

// Letters count like spreadsheet columns, without a zero digit: A to Z take indices 0 to 25, AA to
// ZZ take 26 to 701. Index 1499 is 797 past AAA, and 797 = 1*676 + 4*26 + 17 gives B, E, R.
TEST(FieldEntryLabels, NumbersOrLettersCountingEntriesFromZero) {
    struct Case {
        int32_t index;
        bool letters;
        const char* label;
    } cases[] = {
        {0, false, "1"},    {26, false, "27"},  {0, true, "A"},     {25, true, "Z"},     {26, true, "AA"},
        {51, true, "AZ"},   {52, true, "BA"},   {701, true, "ZZ"},  {702, true, "AAA"},  {1499, true, "BER"},
    };
    for (const Case& c : cases) EXPECT_EQ(FieldEntryLabel(c.index, c.letters), c.label) << c.index;
}

TEST_F(FieldNames, GapsBetweenColumnsShowAsEmptyEntriesAndOkStoresTheSameNumbers) {
    // The highest column sets the list length: columns 1, 2 and 5 give five entries, of which the
    // third and fourth are empty and are not stored.
    SetFields({{5, "City"}, {1, "Id"}, {2, "Name"}});
    int16_t opener = 0;
    FieldNamesOpenerFlags = &opener;
    Run(R"({ "check": "0x1B9E6A", "text": "5" }, { "check": "0x1B9E6D", "text": "Orders" },
           { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    // Stored again with the same column numbers (the table sorts by name).
    EXPECT_EQ(Fields(), (std::vector<Field>{{5, "City"}, {1, "Id"}, {2, "Name"}}));
    EXPECT_EQ(FieldNamesChanged, 0);  // nothing was edited
    EXPECT_EQ(opener, 0);
    // The global points at a local of this test, so it must be cleared before that local goes out
    // of scope.
    FieldNamesOpenerFlags = nullptr;
}

TEST_F(FieldNames, OkStoresTheDefinitionWithTheFrontDocument) {
    hosttest::DocumentFixture doc{0};
    ASSERT_EQ(FrontDocumentRef(), doc.Doc());
    SetFields({{1, "Id"}});
    Run(R"({ "press": "0x1B9E61" }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    DocumentSettingsRecord record{};
    // Used here to read, whatever its name suggests: the record goes in zeroed and comes out with
    // the definition's name.
    ASSERT_EQ(SetDocumentAttachedData(doc.Doc(), 1, &record, 0), 1);
    EXPECT_EQ(Str(record.definitionName), "Orders");
    MemHandle carried = nullptr;
    ASSERT_EQ(GetDocumentAttachedData(doc.Doc(), 1, &carried, 0), 1);
    ASSERT_TRUE(carried);
    // The handle belongs to the caller after the call, so the test has to dispose of it.
    DisposeHandle(carried);
}

TEST_F(FieldNames, DeletingAnEntryShiftsTheLaterFieldsOneColumnLeft) {
    SetFields({{1, "Id"}, {2, "Name"}, {3, "Street"}, {5, "City"}});
    // Index 1 is "Name". Removing it moves Street from 3 to 2 and City from 5 to 4; the empty
    // entry between them stays, so four entries remain.
    Run(R"({ "set": "0x1B9E6B", "select": 1 }, { "press": "0x1B9E62" },
           { "check": "0x1B9E6A", "text": "4" }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Fields(), (std::vector<Field>{{4, "City"}, {1, "Id"}, {2, "Street"}}));
    EXPECT_EQ(FieldNamesChanged, 1);
}

TEST_F(FieldNames, InsertAddAndClearEditTheListAndCancelStoresNothing) {
    SetFields({{1, "Id"}, {2, "Name"}});
    // Two entries become four: one empty entry goes in before "Id" and one is added at the end.
    // The trailing one has no name and leaves no trace in the table.
    Run(R"({ "set": "0x1B9E6B", "select": 0 }, { "press": "0x1B9E63" }, { "press": "0x1B9E61" },
           { "check": "0x1B9E6A", "text": "4" }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    // An empty entry inserted before "Id" moves both one column right.
    EXPECT_EQ(Fields(), (std::vector<Field>{{2, "Id"}, {3, "Name"}}));
    // Clearing empties the list of the dialog alone, and with no entry left the rename button is
    // disabled. Cancel then drops the edit, so the table still holds both fields.
    Run(R"({ "check": "0x1B9E64", "enabled": true }, { "press": "0x1B9E60" }, { "check": "0x1B9E6A", "text": "0" },
           { "check": "0x1B9E64", "enabled": false }, { "press": "kCancelButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Fields(), (std::vector<Field>{{2, "Id"}, {3, "Name"}}));
}

// Opened modeless, so that the test can read the labels of the elements.
TEST_F(FieldNames, LettersLabelTheEntriesInTheList) {
    std::vector<Field> fields;
    // 703 entries reach index 702, the first one with a three-letter label.
    for (int i = 1; i <= 703; ++i) fields.push_back({static_cast<int16_t>(i), "F" + std::to_string(i)});
    SetFields(fields);
    InterfacePtr<IDialog> dialog(OpenPluginDialogAt(kFieldNamesDialogRsrcID, IDialog::kModeless, -1, -1, 0));
    ASSERT_TRUE(dialog);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    auto elements = QueryWidgetData<IListControlData>(panel, kFieldNamesList);
    ASSERT_TRUE(elements);
    ASSERT_EQ(elements->Length(), 703);
    const auto label = [&](int32_t i) {
        InterfacePtr<IPanelControlData> cells(elements->GetElement(i), IID_IPANELCONTROLDATA);
        return GetWidgetText(cells, kFieldNamesLabelText).GetUTF8String();
    };
    EXPECT_EQ(label(26), "27");
    // Uses the script syntax but performs the actions at once on the open dialog, and takes them
    // from the first step only. A failed ASSERT leaves just this lambda, not the test.
    const auto perform = [&](const std::string& steps) {
        std::vector<host::ui::UIStep> parsed;
        std::string error;
        ASSERT_TRUE(host::ui::ParseUIScript(steps, &parsed, &error)) << error;
        for (const auto& action : parsed.at(0).actions)
            EXPECT_TRUE(host::ui::Driver()->Perform(dialog, action, &error)) << error;
    };
    perform(R"([ { "dialog": 255, "do": [ { "set": "0x1B9E66", "state": 2 } ] } ])");
    for (const auto& [index, text] : std::vector<std::pair<int32_t, std::string>>{
             {0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}})
        EXPECT_EQ(label(index), text) << index;
    // The dialog still stores its list on OK.
    perform(R"([ { "dialog": 255, "do": [ { "set": "0x1B9E6B", "select": 0 }, { "press": "0x1B9E62" },
                                          { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(Fields().size(), 702u);
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(FieldNames, AddAndInsertStopAtFifteenHundredEntries) {
    // One field in column 1500 is enough to fill the list, since the 1,499 columns before it show
    // as empty entries. Deleting the first makes room again and moves "Last" to 1499.
    SetFields({{1500, "Last"}});
    Run(R"({ "check": "0x1B9E6A", "text": "1500" }, { "check": "0x1B9E61", "enabled": false },
           { "check": "0x1B9E63", "enabled": false }, { "set": "0x1B9E6B", "select": 0 }, { "press": "0x1B9E62" },
           { "check": "0x1B9E61", "enabled": true }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Fields(), (std::vector<Field>{{1499, "Last"}}));
}

TEST_F(FieldNames, ARenameToAnExistingNameIsRefusedAndTheEntryKeepsItsName) {
    SetFields({{1, "Id"}, {2, "Name"}});
    // Steps are used up in order. The first rename tries to call "Name" by the taken name "Id" and
    // meets the alert; the second turns "Id" into "Code" and is accepted.
    Script(R"([ { "dialog": 255, "do": [ { "set": "0x1B9E6B", "select": 1 }, { "press": "0x1B9E64" },
                                         { "set": "0x1B9E6B", "select": 0 }, { "press": "0x1B9E64" },
                                         { "press": "kOKButtonWidgetID" } ] },
                { "dialog": 253, "do": [ { "set": "0x1B9B67", "text": "Id" }, { "press": "kOKButtonWidgetID" } ] },
                { "alert": { "contains": "already has this name" }, "press": 1 },
                { "dialog": 253, "do": [ { "set": "0x1B9B67", "text": "Code" }, { "press": "kOKButtonWidgetID" } ] } ])");
    OpenPluginDialogEx(kFieldNamesDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Fields(), (std::vector<Field>{{1, "Code"}, {2, "Name"}}));
}

TEST_F(FieldNames, LinksFromNamesGiveOneTextLinkPerNameAndNoPlaceholder) {
    SetFields({{1, "Id"}, {3, "City"}});
    int16_t opener = 0;
    FieldNamesOpenerFlags = &opener;
    Script(R"([ { "dialog": 255, "do": [ { "press": "0x1B9E65" }, { "press": "kCancelButtonWidgetID" } ] },
                { "alert": { "contains": "replaced by one text link" }, "press": 1 } ])");
    OpenPluginDialogEx(kFieldNamesDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    EXPECT_EQ(Unexpected(), "");
    // Column 2 has no name and so gives no link. The links come back in name order, not in column
    // order.
    EXPECT_EQ(Links(), (std::vector<std::string>{"City=City/0", "Id=Id/0"}));
    EXPECT_EQ(opener, 1);  // the links stay although the dialog was cancelled

    // Existing links are replaced; the placeholder that bridged them is gone.
    SetFields({{1, "Code"}});
    Script(R"([ { "dialog": 255, "do": [ { "press": "0x1B9E65" }, { "press": "kCancelButtonWidgetID" } ] },
                { "alert": { "contains": "replaced by one text link" }, "press": 1 } ])");
    OpenPluginDialogEx(kFieldNamesDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Links(), (std::vector<std::string>{"Code=Code/0"}));
    FieldNamesOpenerFlags = nullptr;
}

TEST_F(FieldNames, LinksFromNamesWithoutNamesReportsAndChangesNothing) {
    SetFields({});
    // The question about replacing links comes first and is answered with yes; the missing names
    // are reported only after that.
    Script(R"([ { "dialog": 255, "do": [ { "press": "0x1B9E65" }, { "press": "kOKButtonWidgetID" } ] },
                { "alert": { "contains": "replaced by one text link" }, "press": 1 },
                { "alert": { "contains": "no field names" }, "press": 1 } ])");
    OpenPluginDialogEx(kFieldNamesDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_TRUE(Links().empty());
}

}  // namespace
