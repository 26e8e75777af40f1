// The dialogs around variable-link definitions (link name, link options,
// unmapped links), the attribute editors of action frames and variable
// tables and the search and replace of placeholders, each run through the
// host's headless driver over the linked plug-in.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DataDialogsTestSupport.h"
#include "IDFile.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/PlugInDialogs.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/utilities/UserRecordName.h"
#include "ui/data/QuickSetupFlow.h"
#include "ui/links/EditAttrDialogs.h"
#include "ui/links/LinkOptionsDialog.h"
#include "ui/links/SearchReplacePhDialog.h"

namespace {

using namespace uidatatest;

// Runs the link, attribute and search dialogs from scripted steps and checks what each leaves in
// the caller's record, the global preferences and the preferences file. Most tests loop over a
// table of rows: queue a script, open the dialog, compare the results and alerts, then clear the
// events, and the script where steps may be left over, so that no row disturbs the next. Several
// dialogs get their data through global pointers, which the fixtures set before opening and reset
// in TearDown. Preferences are compared as whole byte strings, in memory and on disk.
std::string LinkTestPrefsFile() {
    IDFile file;
    GetAppPrefsFile(&file);
    std::ifstream in(file.GetPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies the record byte for byte, so a change to any setting shows up in a comparison, and the
// result can be held directly against the file's content.
std::string LinkTestPrefsBytes() {
    return std::string(reinterpret_cast<const char*>(&AppPrefs()), sizeof(VNCVAppPrefsRec));
}

// Counts alerts, not occurrences: an alert that contains the part twice still counts once.
int32_t CountAlertsWith(const std::vector<host::ui::UIEvent>& alerts, const std::string& part) {
    int32_t count = 0;
    for (const auto& alert : alerts)
        if (alert.text.find(part) != std::string::npos) ++count;
    return count;
}

class LinkEditDialogs : public DataDialogTest {
protected:
    // Writing the defaults right after setting them makes memory and file agree at the start of
    // each test, whatever an earlier test stored.
    void SetUp() override {
        DataDialogTest::SetUp();
        SetDefaultAppPrefs(false);
        ASSERT_EQ(WriteAppPrefs(), 0);
    }
    // LinkOptionsEdit and LinkOptionsOpenerFlag can point at members of the fixture, so they are
    // reset before the fixture object is destroyed.
    void TearDown() override {
        LinkOptionsEdit = nullptr;
        LinkOptionsOpenerFlag = nullptr;
        WarningListRows.clear();
        DataDialogTest::TearDown();
    }
    // Numbers the columns from 1 without gaps: the name at index 0 gets column 1. Old rows are
    // zeroed first so that a shorter list leaves none behind.
    static void SetFields(const std::vector<std::string>& names) {
        std::memset(Def()->fieldName, 0, sizeof Def()->fieldName);
        for (std::size_t i = 0; i < names.size(); ++i) {
            Def()->fieldName[i].number = static_cast<int16_t>(i + 1);
            SetP(Def()->fieldName[i].name, names[i]);
        }
    }
    // Adds the quotes but escapes nothing, so text with a quote or a backslash would break the
    // script.
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
};

// --- link name -----------------------------------------------------------

TEST_F(LinkEditDialogs, ALinkNameIsCheckedForLengthAndEveryForbiddenCharacter) {
    // The counts are alerts per attempt. Each forbidden character brings its own, so "a/b:c" gives
    // two; an empty name gives one. A name of 31 characters passes and one of 32 is too long.
    struct Row {
        std::string typed;
        int32_t invalid;  // error 86 alerts
        int32_t tooLong;  // error 87 alerts
        bool confirmed;
    };
    const Row rows[] = {
        {std::string(31, 'n'), 0, 0, true},
        {std::string(32, 'n'), 0, 1, false},
        {"", 1, 0, false},
        {"a/b:c", 2, 0, false},
        {"Price & Tax", 1, 0, false},
    };
    for (const Row& row : rows) {
        // The escape closes a dialog that refused OK. After an accepted name the dialog is already
        // gone and the escape is left over, which is why the script is cleared at the end of the
        // round.
        Script(R"([ { "dialog": 283, "do": [ { "set": "0x1B9DED", "text": )" + Quoted(row.typed) +
               R"( }, { "press": "kOKButtonWidgetID" }, { "key": "escape" } ] } ])");
        PStr255 name = {0};
        // Starts at a value that is neither 0 nor 1, so the check below also proves that the
        // dialog wrote its answer.
        uint8_t cancelled = 9;
        EXPECT_EQ(RunUserRecordNameDialog(kUserRecordLink, name, &cancelled), 0) << row.typed;
        const auto alerts = Alerts();
        EXPECT_EQ(CountAlertsWith(alerts, "cannot be used"), row.invalid) << row.typed;
        EXPECT_EQ(CountAlertsWith(alerts, "too long"), row.tooLong) << row.typed;
        EXPECT_EQ(cancelled, row.confirmed ? 0 : 1) << row.typed;
        if (row.confirmed) EXPECT_EQ(Str(name), row.typed);
        ClearEvents();
        host::ui::Driver()->ClearScript();
    }
}

TEST_F(LinkEditDialogs, TheLinkNameDialogOffersTheFieldsThenADividerThatCannotBeChosen) {
    SetFields({"City", "Zip"});
    // A choice comes back in exactly one of two places: a field of the definition in field, one of
    // the dialog's own entries in entry. The other one must be empty.
    struct Row {
        const char* what;
        std::string steps;
        const char* field;
        const char* entry;
    };
    // With two fields the list runs City 0, Zip 1, divider 2, None 3, hence the index 3 for
    // "None". When no field is proposed, the first one is preselected.
    const Row rows[] = {
        {"a field", R"({ "check": "0x1B9DEE", "selectText": "City" }, { "set": "0x1B9DEE", "selectText": "Zip" })", "Zip",
         ""},
        {"an entry of its own", R"({ "set": "0x1B9DEE", "selectText": "Sheet Counter" })", "", "Sheet Counter"},
        {"the none entry", R"({ "set": "0x1B9DEE", "select": 3 }, { "check": "0x1B9DEE", "selectText": "None" })", "",
         "None"},
    };
    for (const Row& row : rows) {
        Script(R"([ { "dialog": 283, "do": [ )" + row.steps +
               R"(, { "set": "0x1B9DED", "text": "Town" }, { "press": "kOKButtonWidgetID" } ] } ])");
        PStr255 name = {0}, field = {0}, entry = {0};
        uint8_t cancelled = 9;
        EXPECT_EQ(RunUserRecordNameDialog(kUserRecordLink, name, &cancelled, field, entry), 0) << row.what;
        EXPECT_EQ(Unexpected(), "") << row.what;
        EXPECT_EQ(cancelled, 0) << row.what;
        EXPECT_EQ(Str(field), row.field) << row.what;
        EXPECT_EQ(Str(entry), row.entry) << row.what;
        ClearEvents();
    }

    // The proposal is preselected; the divider after the fields is refused.
    Script(R"([ { "dialog": 283, "do": [ { "check": "0x1B9DEE", "selectText": "Zip" },
                                         { "set": "0x1B9DEE", "select": 2 } ] } ])");
    PStr255 name = {0}, field = {0}, entry = {0};
    // field works both ways: the name passed in picks the entry shown at the start, and on OK it
    // carries the chosen field back.
    SetP(field, "Zip");
    uint8_t cancelled = 0;
    EXPECT_EQ(RunUserRecordNameDialog(kUserRecordLink, name, &cancelled, field, entry), 0);
    // The refused action ends the script without an OK, and the dialog then counts as cancelled.
    EXPECT_NE(Unexpected().find("no enabled item 2"), std::string::npos) << Unexpected();
    EXPECT_EQ(cancelled, 1);
}

TEST_F(LinkEditDialogs, WithoutFieldsOnlyTheDialogsOwnEntriesAreOffered) {
    // Without fields there is no divider either, so "None" moves up to index 0 and choosing "-"
    // fails because there is no such item.
    Script(R"([ { "dialog": 283, "do": [ { "check": "0x1B9DEE", "select": 0 },
                                         { "check": "0x1B9DEE", "selectText": "None" },
                                         { "set": "0x1B9DEE", "selectText": "-" } ] } ])");
    PStr255 name = {0}, field = {0}, entry = {0};
    uint8_t cancelled = 0;
    RunUserRecordNameDialog(kUserRecordLink, name, &cancelled, field, entry);
    EXPECT_NE(Unexpected().find("has no item \"-\""), std::string::npos) << Unexpected();
    ClearEvents();

    Script(R"([ { "dialog": 283, "do": [ { "set": "0x1B9DEE", "selectText": "Side Number" },
                                         { "set": "0x1B9DED", "text": "Side" }, { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(RunUserRecordNameDialog(kUserRecordLink, name, &cancelled, field, entry), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Str(name), "Side");
    // An entry of the dialog's own leaves field empty, as it does when the definition has fields.
    EXPECT_EQ(Str(field), "");
    EXPECT_EQ(Str(entry), "Side Number");
}

// --- link options --------------------------------------------------------

class LinkOptions : public LinkEditDialogs {
protected:
    // Needs the base SetUp first. The stored link "Town" is what the notes tests pick from the
    // reference list; the record being edited is "Street", held in the fixture and handed over by
    // pointer.
    void SetUp() override {
        LinkEditDialogs::SetUp();
        PutLink("Town", "City");
        SetP(edit_.name, "Street");
        SetP(edit_.record.name, "Street");
        SetP(edit_.record.field, "Street");
        SetP(edit_.record.notes, "Hello World");
        SetP(edit_.record.magicKeyText, "key");
        edit_.record.magicKey[1] = 17;  // not the dialog's: kept
        LinkOptionsEdit = &edit_;
        LinkOptionsOpenerFlag = &flag_;
    }
    // The dialog has no parameters for its data: it works on edit_ and flag_ through the globals
    // that SetUp filled.
    bool Run(const std::string& steps) {
        Script(R"([ { "dialog": 302, "do": [ )" + steps + R"( ] } ])");
        return OpenPluginDialogEx(RsrcID{302}, IDialog::kMovableModal, 0, -1, -1, 0);
    }
    ExtractionRecordEdit edit_{};
    int16_t flag_ = 0;
};

TEST_F(LinkOptions, KeyTypesMapToTheirEntriesAndAnUnknownOneIsStoredAsDirect) {
    // Entries 0 to 4 stand for the stored values 0, 1, 3, 5 and 6. The value 2 has no entry: it
    // shows as entry 0, and a plain OK stores it as 0.
    struct Row {
        int16_t stored;
        int32_t shown;
        int32_t chosen;  // -1 keeps the shown entry
        int16_t result;
    };
    const Row rows[] = {
        {2, 0, -1, 0}, {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 2, 3}, {0, 0, 3, 5}, {0, 0, 4, 6}, {6, 4, -1, 6}, {5, 3, -1, 5},
    };
    for (const Row& row : rows) {
        // Only the first element is set again for each row. The second keeps its 17 through all
        // rounds, which shows that OK leaves it alone.
        edit_.record.magicKey[0] = row.stored;
        std::string steps = R"({ "check": "0x1B9E25", "select": )" + std::to_string(row.shown) + " }";
        if (row.chosen >= 0) steps += R"(, { "set": "0x1B9E25", "select": )" + std::to_string(row.chosen) + " }";
        Run(steps + R"(, { "press": "kOKButtonWidgetID" })");
        EXPECT_EQ(Unexpected(), "") << row.stored << " " << row.chosen;
        EXPECT_EQ(edit_.record.magicKey[0], row.result) << row.stored << " " << row.chosen;
        EXPECT_EQ(edit_.record.magicKey[1], 17);
        ClearEvents();
    }
    // Checked once after the loop, since nothing resets the flag between the rows.
    EXPECT_EQ(flag_, 1);
}

TEST_F(LinkOptions, InsertedReferencesAndPhrasesReplaceTheSelectedPartOfTheNotes) {
    struct Row {
        const char* what;
        std::string steps;
        const char* notes;
    };
    // Ranges count from 0 and exclude the end: [6, 11] of "Hello World" is "World". In the second
    // row the inserted "<$Town>" stays selected, so the phrase "Record " replaces it; its own
    // blank and the one before "World" make the two blanks. A range past the end of "Hi " inserts
    // at its end.
    const Row rows[] = {
        {"a reference over the selection",
         R"({ "set": "0x1B9EFD", "text": "Hello World", "range": [6, 11] }, { "set": "0x1B9EFF", "selectText": "Town" },
            { "check": "0x1B9EFF", "select": 0 }, { "check": "0x1B9EFD", "text": "Hello <$Town>" })",
         "Hello <$Town>"},
        {"the inserted text is selected: a phrase replaces it",
         R"({ "set": "0x1B9EFD", "text": "Hello World", "range": [0, 5] }, { "set": "0x1B9EFF", "selectText": "Town" },
            { "set": "0x1B9EFE", "select": 1 }, { "check": "0x1B9EFE", "select": 0 })",
         "Record  World"},
        {"a selection beyond the text appends",
         R"({ "set": "0x1B9EFD", "text": "Hi ", "range": [40, 50] }, { "set": "0x1B9EFF", "selectText": "Town" })",
         "Hi <$Town>"},
    };
    // Each row sets text and selection itself, because edit_ still holds the notes confirmed by
    // the row before.
    for (const Row& row : rows) {
        Run(row.steps + R"(, { "press": "kOKButtonWidgetID" })");
        EXPECT_EQ(Unexpected(), "") << row.what;
        EXPECT_EQ(Str(edit_.record.notes), row.notes) << row.what;
        ClearEvents();
    }
}

TEST_F(LinkOptions, CancelLeavesTheRecordUntouchedAndAStoredExportTypeOutOfRangeShowsNone) {
    // Both values lack an entry in their lists: export type 3 shows entry 0, and key type 2 shows
    // as direct. Showing them must not alter the record, so a cancel has to leave even these
    // values as they were.
    edit_.record.pdfExportType = 3;
    edit_.record.magicKey[0] = 2;
    edit_.record.shared = 1;
    const ExtractionRecordEdit before = edit_;
    Run(R"({ "check": "0x1B9EFB", "select": 0 }, { "check": "0x1B9EF8", "state": 2 },
           { "set": "0x1B9E25", "select": 3 }, { "set": "0x1B9EFD", "text": "changed" }, { "key": "escape" })");
    EXPECT_EQ(Unexpected(), "");
    // Compares the whole structure, so a field that the script never touched would also be noticed
    // if it changed.
    EXPECT_EQ(std::memcmp(&before, &edit_, sizeof edit_), 0);
    EXPECT_EQ(flag_, 0);

    Run(R"({ "set": "0x1B9EF8", "state": 0 }, { "set": "0x1B9EFB", "select": 2 }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(edit_.record.pdfExportType, 2);
    EXPECT_EQ(edit_.record.shared, 0);
    // The key type was not touched in this run. OK alone turns the 2 into 0, while the key text
    // stays.
    EXPECT_EQ(edit_.record.magicKey[0], 0);
    EXPECT_EQ(Str(edit_.record.magicKeyText), "key");
    EXPECT_EQ(flag_, 1);
}

// --- unmapped links ------------------------------------------------------

TEST_F(LinkEditDialogs, TheUnmappedLinksWarningListsTheOpenersRowsAndCancelStops) {
    // goOn is the dialog's result: true after OK and false after escape. An empty list can still
    // be confirmed.
    struct Row {
        std::vector<std::string> rows;
        std::string steps;
        bool goOn;
    };
    // Select -1 checks that no row is selected when the dialog opens.
    const Row rows[] = {
        {{"first link", "second link"},
         R"({ "check": "0x1DB45D", "select": -1 }, { "set": "0x1DB45D", "select": 1 }, { "press": "kOKButtonWidgetID" })",
         true},
        {{"only"}, R"({ "key": "escape" })", false},
        {{}, R"({ "press": "kOKButtonWidgetID" })", true},
    };
    for (const Row& row : rows) {
        WarningListRows.clear();
        // kNoTranslate keeps the text as it is, instead of treating it as a key for a translated
        // string.
        for (const std::string& text : row.rows) WarningListRows.push_back(PMString(text.c_str(), PMString::kNoTranslate));
        Script(R"([ { "dialog": 319, "do": [ )" + row.steps + R"( ] } ])");
        EXPECT_EQ(OpenWarningListDialog(), row.goOn) << row.steps;
        EXPECT_EQ(Unexpected(), "") << row.steps;
        ClearEvents();
    }
    // One element a row: there is no third.
    WarningListRows = {PMString("a", PMString::kNoTranslate), PMString("b", PMString::kNoTranslate)};
    // Two rows give elements 0 and 1, so asking for element 2 must fail.
    Script(R"([ { "dialog": 319, "do": [ { "set": "0x1DB45D", "select": 2 } ] } ])");
    OpenWarningListDialog();
    EXPECT_NE(Unexpected().find("has no element 2"), std::string::npos) << Unexpected();
}

// --- attribute editors ---------------------------------------------------

struct AttrDialog {
    const char* name;
    // The dialog's number in the script, which has to match the dialog that edit opens.
    int view;
    const char *criterion, *compare, *action, *setDefault;
    // How many criteria the list offers. Stored items count from 1 and list entries from 0, so
    // item n is entry n - 1.
    int32_t criteria;
    // The items that need a compare text. The tests use the first one whenever they enter text, so
    // the list must not be empty.
    std::vector<int32_t> needText;
    // Byte offset of the editor's block of defaults within the preferences record; it holds for
    // the copy in memory and for the file alike.
    std::size_t defaults;
    bool (*edit)(AttrRecLists*);
    const char* createTitle;
};

// The tests loop over this table, so each rule is checked for both editors. They share the layout
// of the defaults block and differ in widgets, criteria and title.
const AttrDialog kAttrDialogs[] = {
    {"action frames", 317, "0x1DB44B", "0x1DB44C", "0x1DB44E", "0x1DB44F", 3, {2},
     offsetof(VNCVAppPrefsRec, actionFrameDialogBlock),
     [](AttrRecLists* r) { return EditActionFrameAttrRecord(static_cast<ActionFrameAttrRec*>(r)); },
     "New Action Frame"},
    {"variable tables", 316, "0x1DB441", "0x1DB442", "0x1DB444", "0x1DB445", 6, {3, 4},
     offsetof(VNCVAppPrefsRec, varTableDialogBlock),
     [](AttrRecLists* r) { return EditVarTableAttrRecord(static_cast<VarTableAttrRec*>(r)); }, "New Variable Table"},
};

AttrRecItem AttrItem(int32_t item, const char* arg, int32_t context) {
    AttrRecItem result;
    result.item = item;
    result.arg = PMString(arg, PMString::kNoTranslate);
    result.context = context;
    return result;
}

// Joins item, text and context with slashes. An empty text leaves two slashes together, as in
// "3//0".
std::string AttrText(const AttrRecItem& item) {
    return std::to_string(item.item) + "/" + item.arg.GetUTF8String() + "/" + std::to_string(item.context);
}

class AttrEditors : public LinkEditDialogs {
protected:
    // Returns the editor's own result, which is true when the dialog was confirmed.
    static bool Run(const AttrDialog& dialog, AttrRecLists* record, const std::string& steps) {
        Script(std::string(R"([ { "dialog": )") + std::to_string(dialog.view) + R"(, "do": [ )" + steps + " ] } ]");
        return dialog.edit(record);
    }
    static std::string W(const char* id) { return Quoted(id); }
    // Fills the block by offset: criterion at 0, its text in the 1,024 bytes from 4, context at
    // 1028, action at 1032 and the action's text from 1036. The text must be shorter than 1,024
    // bytes to keep its closing zero.
    static void SetDefaults(const AttrDialog& dialog, int32_t criterion, const char* text, int32_t action) {
        uint8_t* block = reinterpret_cast<uint8_t*>(&AppPrefs()) + dialog.defaults;
        std::memcpy(block, &criterion, 4);
        std::memset(block + 4, 0, 1024);
        std::memcpy(block + 4, text, std::strlen(text));
        // Neither this context nor the action text below may reach a new record: the create test
        // expects context 0 and an empty action text.
        const int32_t context = 5;
        std::memcpy(block + 1028, &context, 4);
        std::memcpy(block + 1032, &action, 4);
        std::memcpy(block + 1036, "unused", 6);
    }
};

TEST_F(AttrEditors, CreatingStartsFromTheDefaultsAndStoresOneCriterionAndOneAction) {
    for (const AttrDialog& dialog : kAttrDialogs) {
        SetDefaults(dialog, 2, "abc", 3);
        AttrRecLists record;
        // Status -1 asks for a new record, which takes the defaults and the "New" title. Status 0
        // in the other tests edits the lists already there.
        record.status = -1;
        EXPECT_TRUE(Run(dialog, &record,
                        "{ \"check\": " + W(dialog.criterion) + ", \"select\": 1 }, { \"check\": " + W(dialog.compare) +
                            ", \"text\": \"abc\" }, { \"check\": " + W(dialog.action) +
                            ", \"select\": 2 }, { \"press\": \"kOKButtonWidgetID\" }"))
            << dialog.name;
        EXPECT_EQ(Unexpected(), "") << dialog.name;
        EXPECT_EQ(record.status, 0);
        ASSERT_EQ(record.criteria.size(), 1u) << dialog.name;
        ASSERT_EQ(record.actions.size(), 1u) << dialog.name;
        // Entry 1 was shown for criterion 2 and entry 2 for action 3, so the stored numbers are
        // one higher than the list positions.
        EXPECT_EQ(AttrText(record.criteria[0]), "2/abc/0") << dialog.name;
        EXPECT_EQ(AttrText(record.actions[0]), "3//0") << dialog.name;
        const auto dialogs = Events(host::ui::UIEvent::Kind::Dialog);
        ASSERT_FALSE(dialogs.empty());
        EXPECT_EQ(dialogs.back().text, dialog.createTitle) << dialog.name;
        ClearEvents();
    }
}

TEST_F(AttrEditors, OnlyTheCriteriaThatCompareRefuseAnEmptyCompareText) {
    for (const AttrDialog& dialog : kAttrDialogs) {
        for (int32_t item = 1; item <= dialog.criteria; ++item) {
            // Item 2 needs text for action frames, items 3 and 4 for variable tables. For these
            // the compare field is enabled and OK without text is refused.
            const bool needs = std::find(dialog.needText.begin(), dialog.needText.end(), item) != dialog.needText.end();
            AttrRecLists record;
            record.status = 0;
            record.criteria = {AttrItem(1, "", 0)};
            record.actions = {AttrItem(1, "", 0)};
            // If OK is refused, the escape ends the dialog and the result is false; otherwise the
            // dialog has closed before the escape is reached.
            const bool confirmed =
                Run(dialog, &record,
                    "{ \"set\": " + W(dialog.criterion) + ", \"select\": " + std::to_string(item - 1) +
                        " }, { \"check\": " + W(dialog.compare) + ", \"enabled\": " + (needs ? "true" : "false") +
                        " }, { \"press\": \"kOKButtonWidgetID\" }, { \"key\": \"escape\" }");
            EXPECT_EQ(confirmed, !needs) << dialog.name << " item " << item;
            EXPECT_EQ(static_cast<int32_t>(Alerts().size()), needs ? 1 : 0) << dialog.name << " item " << item;
            // A refused edit leaves item 1 in the record, although another criterion was chosen in
            // the dialog.
            EXPECT_EQ(record.criteria[0].item, needs ? 1 : item) << dialog.name << " item " << item;
            ClearEvents();
            // Drops the escape that an accepted OK leaves in the script, so the next item starts
            // with its own steps.
            host::ui::Driver()->ClearScript();
        }
    }
}

TEST_F(AttrEditors, SetAsDefaultIsKeptOnlyWhenTheDialogIsConfirmed) {
    for (const AttrDialog& dialog : kAttrDialogs) {
        // The loop's previous round stored new defaults, so the file is brought level with memory
        // before both are copied for comparison.
        ASSERT_EQ(WriteAppPrefs(), 0);
        const std::string memory = LinkTestPrefsBytes(), file = LinkTestPrefsFile();
        AttrRecLists record;
        record.status = 0;
        record.criteria = {AttrItem(1, "", 0)};
        record.actions = {AttrItem(1, "", 0)};
        // Presses the default button after choosing, but leaves the end open: the same steps run
        // once with escape and once with OK.
        const std::string choose = "{ \"set\": " + W(dialog.criterion) + ", \"select\": " +
                                   std::to_string(dialog.needText[0] - 1) + " }, { \"set\": " + W(dialog.compare) +
                                   ", \"text\": \"hello\" }, { \"set\": " + W(dialog.action) +
                                   ", \"select\": 3 }, { \"press\": " + W(dialog.setDefault) + " }";
        EXPECT_FALSE(Run(dialog, &record, choose + ", { \"key\": \"escape\" }")) << dialog.name;
        EXPECT_EQ(LinkTestPrefsBytes(), memory) << dialog.name;
        EXPECT_EQ(LinkTestPrefsFile(), file) << dialog.name;
        EXPECT_EQ(AttrText(record.criteria[0]), "1//0");

        EXPECT_TRUE(Run(dialog, &record, choose + ", { \"press\": \"kOKButtonWidgetID\" }")) << dialog.name;
        // Read from the file, not from memory, to show that the confirmed defaults were really
        // written.
        const std::string stored = LinkTestPrefsFile();
        ASSERT_EQ(stored.size(), sizeof(VNCVAppPrefsRec));
        int32_t criterion = 0, action = 0;
        std::memcpy(&criterion, stored.data() + dialog.defaults, 4);
        // The action follows the criterion, the text and the context: 4 + 1024 + 4 = 1032. Entry 3
        // in the list is stored as 4.
        std::memcpy(&action, stored.data() + dialog.defaults + 1032, 4);
        EXPECT_EQ(criterion, dialog.needText[0]) << dialog.name;
        EXPECT_EQ(std::string(stored.data() + dialog.defaults + 4), "hello") << dialog.name;
        EXPECT_EQ(action, 4) << dialog.name;
        EXPECT_EQ(Unexpected(), "") << dialog.name;
        ClearEvents();
    }
}

TEST_F(AttrEditors, ALongDefaultTextIsCutOnACharacterBoundary) {
    std::string text;
    // Two bytes per character make the limit fall inside one. The field has room for 1,023 bytes
    // and a closing zero; 1,023 would split a character, so 1,022 bytes or 511 characters remain.
    for (int i = 0; i < 550; ++i) text += "\xC3\xA9";  // 1,100 bytes
    for (const AttrDialog& dialog : kAttrDialogs) {
        AttrRecLists record;
        record.status = 0;
        record.criteria = {AttrItem(dialog.needText[0], "", 0)};
        record.criteria[0].arg.SetUTF8String(text);
        record.actions = {AttrItem(1, "", 0)};
        EXPECT_TRUE(Run(dialog, &record,
                        "{ \"press\": " + W(dialog.setDefault) + " }, { \"press\": \"kOKButtonWidgetID\" }"))
            << dialog.name;
        const char* stored = reinterpret_cast<const char*>(&AppPrefs()) + dialog.defaults + 4;
        // Bounded by the field size, so that a text stored without its closing zero could not make
        // the count run on into the next value.
        const std::size_t length = strnlen(stored, 1024);
        EXPECT_EQ(length, 1022u) << dialog.name;
        EXPECT_EQ(std::string(stored, length), text.substr(0, 1022)) << dialog.name;
        EXPECT_EQ(record.criteria[0].arg.GetUTF8String(), text) << "the record keeps the whole text";
        ClearEvents();
    }
}

TEST_F(AttrEditors, EditingChangesTheFirstCriterionAndActionAndKeepsTheRest) {
    for (const AttrDialog& dialog : kAttrDialogs) {
        AttrRecLists record;
        record.status = 0;
        // Contexts 7 and 9 and "kept text" are not shown by the dialog. They must survive while
        // item and compare text of the first entries change; the second entries must stay entirely
        // as they are.
        record.criteria = {AttrItem(1, "x", 7), AttrItem(2, "second", 8)};
        record.actions = {AttrItem(1, "kept text", 9), AttrItem(2, "", 5)};
        EXPECT_TRUE(Run(dialog, &record,
                        "{ \"check\": " + W(dialog.criterion) + ", \"select\": 0 }, { \"check\": " + W(dialog.compare) +
                            ", \"text\": \"x\" }, { \"set\": " + W(dialog.criterion) + ", \"select\": " +
                            std::to_string(dialog.needText[0] - 1) + " }, { \"set\": " + W(dialog.compare) +
                            ", \"text\": \"new\" }, { \"set\": " + W(dialog.action) +
                            ", \"select\": 3 }, { \"press\": \"kOKButtonWidgetID\" }"))
            << dialog.name;
        EXPECT_EQ(Unexpected(), "") << dialog.name;
        ASSERT_EQ(record.criteria.size(), 2u) << dialog.name;
        ASSERT_EQ(record.actions.size(), 2u) << dialog.name;
        EXPECT_EQ(AttrText(record.criteria[0]), std::to_string(dialog.needText[0]) + "/new/7") << dialog.name;
        EXPECT_EQ(AttrText(record.criteria[1]), "2/second/8") << dialog.name;
        EXPECT_EQ(AttrText(record.actions[0]), "4/kept text/9") << dialog.name;
        EXPECT_EQ(AttrText(record.actions[1]), "2//5") << dialog.name;
        ClearEvents();

        // Empty lists show nothing and stay empty.
        AttrRecLists empty;
        // With status 0 an OK adds nothing to empty lists, unlike status -1, where one criterion
        // and one action are created.
        empty.status = 0;
        EXPECT_TRUE(Run(dialog, &empty, "{ \"press\": \"kOKButtonWidgetID\" }")) << dialog.name;
        EXPECT_TRUE(empty.criteria.empty() && empty.actions.empty()) << dialog.name;
        ClearEvents();
    }
}

// --- search and replace --------------------------------------------------

class SearchReplace : public LinkEditDialogs {
protected:
    // Opens the dialog on its own; true when it was confirmed.
    bool Run(const std::string& steps) {
        Script(R"([ { "dialog": 284, "do": [ )" + steps + R"( ] } ])");
        OpenPluginDialogEx(RsrcID{284}, IDialog::kMovableModal, 0, -1, -1, 0);
        // The global reads 0 after OK and 1 after a cancel, so it serves as the result here.
        return SearchReplacePhOpen == 0;
    }
    // Reads a length-prefixed text straight from the preferences record at a byte offset.
    static std::string Stored(std::size_t offset) {
        const uint8_t* text = reinterpret_cast<const uint8_t*>(&AppPrefs()) + offset;
        return Str(text);
    }
};

TEST_F(SearchReplace, SettingsAreCheckedInOrderBeforeTheyAreStored) {
    struct Row {
        const char* what;
        std::string steps;
        // One message at most: checking stops at the first setting that fails, so a row with two
        // faults still expects a single alert.
        const char* message;  // part of the one alert, or null: passes
    };
    // These two switch on the key line and the variable-link line. A row that joins both shows
    // that the key is checked first.
    const std::string keys = R"({ "set": "0x1B9E01", "state": 2 }, )";
    const std::string records = R"({ "set": "0x1B9E0E", "state": 2 }, )";
    const std::string k31(31, 'k'), k32(32, 'k');
    // The limit of 31 characters also holds for a line that has been switched off again, while a
    // star as replacement is refused only on a line that is on. An empty replacement fails in mode
    // 1 unless empty ones are allowed, and mode 8 takes none at all.
    const Row rows[] = {
        {"no key", keys + R"({ "set": "0x1B9E03", "text": "" })", "Enter the key to search for"},
        {"no key comes before no record name", keys + records + R"({ "set": "0x1B9E03", "text": "" })",
         "Enter the key to search for"},
        {"mode 1 without a replacement", keys + R"({ "set": "0x1B9E03", "text": "a" }, { "set": "0x1B9E04", "select": 0 })",
         "Allow empty replacements to remove keys"},
        {"mode 1, empty replacements allowed",
         keys + R"({ "set": "0x1B9E03", "text": "a" }, { "set": "0x1B9E04", "select": 0 }, { "set": "0x1B9E18", "state": 2 })",
         nullptr},
        {"mode 8 needs no replacement", keys + R"({ "set": "0x1B9E03", "text": "a" }, { "set": "0x1B9E04", "select": 7 },
            { "check": "0x1B9E05", "enabled": false })", nullptr},
        {"a key of 31 characters", keys + R"({ "set": "0x1B9E03", "text": ")" + k31 + R"(" }, { "set": "0x1B9E05", "text": "b" })",
         nullptr},
        {"a key of 32 characters", keys + R"({ "set": "0x1B9E03", "text": ")" + k32 + R"(" }, { "set": "0x1B9E05", "text": "b" })",
         "at most 31 characters"},
        {"a long text is refused even on a line turned off after typing", R"({ "set": "0x1B9E0E", "state": 2 },
            { "set": "0x1B9E0F", "text": "r" }, { "set": "0x1B9E10", "text": "s" }, { "set": "0x1B9E06", "state": 2 },
            { "set": "0x1B9E0A", "text": ")" + k32 + R"(" }, { "set": "0x1B9E06", "state": 0 })",
         "at most 31 characters"},
        {"no auxiliary key", R"({ "set": "0x1B9E06", "state": 2 }, { "set": "0x1B9E08", "text": "" })",
         "Enter the auxiliary key"},
        {"no record name", records + R"({ "set": "0x1B9E0F", "text": "" })", "name of the variable link"},
        {"no record replacement", records + R"({ "set": "0x1B9E0F", "text": "r" }, { "set": "0x1B9E10", "text": "" })",
         "variable link replacement is empty"},
        {"a star for a style", R"({ "set": "0x1B9E14", "state": 2 }, { "set": "0x1B9E15", "text": "s" },
            { "set": "0x1B9E16", "text": "*" })", "cannot be used as a replacement"},
        {"a star for a key", keys + R"({ "set": "0x1B9E03", "text": "a" }, { "set": "0x1B9E05", "text": "*" })",
         "cannot be used as a replacement"},
        {"a star on a line that is off", R"({ "set": "0x1B9E11", "state": 2 }, { "set": "0x1B9E12", "text": "c" },
            { "set": "0x1B9E13", "text": "d" }, { "set": "0x1B9E0E", "state": 2 }, { "set": "0x1B9E10", "text": "*" },
            { "set": "0x1B9E0E", "state": 0 })", nullptr},
    };
    for (const Row& row : rows) {
        // A confirmed row stores its settings, and the next dialog would open with them. Going
        // back to the defaults gives each row the same start.
        SetDefaultAppPrefs(false);
        const bool confirmed = Run(row.steps + R"(, { "press": "kOKButtonWidgetID" }, { "key": "escape" })");
        EXPECT_EQ(confirmed, row.message == nullptr) << row.what;
        // A confirmed dialog leaves the escape over; a refused one closes by it.
        const std::string unexpected = Unexpected();
        // A leftover escape may be reported, but a message with "step 1, action" means that one of
        // the row's own steps failed.
        EXPECT_TRUE(unexpected.empty() || unexpected.find("step 1, action") == std::string::npos) << row.what << unexpected;
        const auto alerts = Alerts();
        if (row.message) {
            ASSERT_EQ(alerts.size(), 1u) << row.what;
            EXPECT_NE(alerts[0].text.find(row.message), std::string::npos) << row.what << ": " << alerts[0].text;
        } else {
            EXPECT_TRUE(alerts.empty()) << row.what;
        }
        ClearEvents();
        host::ui::Driver()->ClearScript();
    }
}

TEST_F(SearchReplace, OKStoresAndWritesTheSettingsCancelStoresNothingAndRunsNothing) {
    // Taken before the first run, so that the cancelled dialog can be compared with the complete
    // earlier state in memory and on disk.
    const std::string memory = LinkTestPrefsBytes(), file = LinkTestPrefsFile();
    int16_t flag = 0;
    Script(R"([ { "dialog": 284, "do": [ { "set": "0x1B9E01", "state": 2 }, { "set": "0x1B9E03", "text": "old" },
                                         { "key": "escape" } ] } ])");
    EXPECT_FALSE(RunSearchReplacePhDialog(&flag));
    EXPECT_EQ(SearchReplacePhOpen, 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(LinkTestPrefsBytes(), memory);
    EXPECT_EQ(LinkTestPrefsFile(), file);

    // Nothing chosen: OK cannot be pressed.
    Script(R"([ { "dialog": 284, "do": [ { "check": "kOKButtonWidgetID", "enabled": false },
                                         { "check": "0x1B9E03", "enabled": false }, { "key": "escape" } ] } ])");
    EXPECT_FALSE(RunSearchReplacePhDialog(&flag));
    EXPECT_EQ(Unexpected(), "");

    // List entry 3 is mode 4, since modes count from 1 as the check of the stored value shows.
    Script(R"([ { "dialog": 284, "do": [ { "set": "0x1B9E01", "state": 2 }, { "set": "0x1B9E03", "text": "old" },
                                         { "set": "0x1B9E04", "select": 3 }, { "set": "0x1B9E05", "text": "new" },
                                         { "set": "0x1B9E14", "state": 2 }, { "set": "0x1B9E15", "text": "Euro" },
                                         { "set": "0x1B9E16", "text": "Dollar" },
                                         { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_TRUE(RunSearchReplacePhDialog(&flag));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(SearchReplacePhOpen, 0);
    EXPECT_EQ(AppPrefs().placeholderSearch[0], 1);
    // The offsets are positions in the preferences record: the key at 20569, the two-byte mode at
    // 20602 and the replacement at 20605. They must move along if the record's layout changes.
    EXPECT_EQ(Stored(20569), "old");
    int16_t mode = 0;
    std::memcpy(&mode, reinterpret_cast<const uint8_t*>(&AppPrefs()) + 20602, 2);
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(Stored(20605), "new");
    EXPECT_EQ(Stored(20837), "Euro");
    EXPECT_EQ(Stored(20869), "Dollar");
    // The test doesn't write the preferences itself after the OK, so equal bytes mean that the
    // dialog run saved the whole record.
    EXPECT_EQ(LinkTestPrefsFile(), LinkTestPrefsBytes());

    // Shown again as stored.
    Script(R"([ { "dialog": 284, "do": [ { "check": "0x1B9E01", "state": 2 }, { "check": "0x1B9E03", "text": "old" },
                                         { "check": "0x1B9E04", "select": 3 }, { "check": "0x1B9E16", "text": "Dollar" },
                                         { "key": "escape" } ] } ])");
    // A null flag is accepted, at least for a run that ends in a cancel.
    EXPECT_FALSE(RunSearchReplacePhDialog(nullptr));
    EXPECT_EQ(Unexpected(), "");
}

}  // namespace
