// The variable links dialog over the linked plug-in, driven through the
// host's headless driver: its list, the round trip of every widget from a
// stored extraction record back into the definition, and its commands.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "DataDialogsTestSupport.h"
#include "DocumentFixture.h"
#include "links/AttachedData.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "IDFile.h"
#include "StandInControl.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "core/actions/ActionDispatch.h"
#include "core/prefs/AppPrefs.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "ui/data/EditDbDefDialog.h"
#include "ui/links/VariableLinksDialog.h"
#include "ui/widgets/RGBColorNames.h"

namespace {

using namespace uidatatest;

// Fixture for the tests below. Each one fills a definition through Put, plays a script against the
// dialog through Run, then reads the records back through Stored or Names. What a test expects
// therefore comes from the stored definition as well as from the widget checks inside the script.
class VariableLinksDialogs : public DataDialogTest {
protected:
    void SetUp() override {
        host::HostOptions options = hosttest::Only(bustest::OutsidePlugInFolder(), {"OutsideBarcodeFormats"});
        options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
        host_ = std::make_unique<hosttest::TestHost>(options);
        host::ui::Driver()->SetReportStream(nullptr);
        MakeSet();
        // The default preferences are set and written to disk because tests here change the sort
        // order and the default link template. Both would otherwise carry over into the next test.
        SetDefaultAppPrefs(false);
        ASSERT_EQ(WriteAppPrefs(), 0);
        // All slots are cleared first, so the definition has just the three fields set below.
        // Their numbers differ from the slot order: slot 0 (City) gets 2, slot 1 (Zip) gets 1 and
        // slot 2 (Name) gets 3. A sort by field number can then be told from one by slot or by
        // name.
        std::memset(Def()->fieldName, 0, sizeof Def()->fieldName);
        const char* fields[] = {"City", "Zip", "Name"};
        for (int16_t i = 0; i < 3; ++i) {
            Def()->fieldName[i].number = static_cast<int16_t>(i == 0 ? 2 : i == 1 ? 1 : 3);
            SetP(Def()->fieldName[i].name, fields[i]);
        }
    }
    void TearDown() override {
        // The mode is a global that one test sets to 1. Putting it back to -1 here also covers a
        // test that stops early on a failed ASSERT.
        EditorDataAccessMode = -1;
        DataDialogTest::TearDown();
    }
    // Stores a record under its own name, which goes into the edit as the key as well as in the
    // record. A failed ASSERT leaves only this helper, so the calling test goes on and fails again
    // at its own checks.
    static void Put(const ExtractionRecord& record) {
        ExtractionRecordEdit edit{};
        std::memcpy(edit.name, record.name, sizeof edit.name);
        edit.record = record;
        edit.action = kEditPut;
        ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
    }
    // Builds a record in which everything but the name and field is zero: type 0, no flags, empty
    // strings. Tests rely on these zeros when they expect a flag still to be 0 or compare whole
    // records byte by byte.
    static ExtractionRecord Record(const std::string& name, const std::string& field) {
        ExtractionRecord r{};
        SetP(r.name, name);
        SetP(r.field, field);
        return r;
    }
    static bool Stored(const std::string& name, ExtractionRecord* out) {
        ExtractionRecordEdit edit{};
        SetP(edit.name, name);
        edit.action = kEditGet;
        // Two things can fail: the call itself and the lookup reported in edit.result. In both
        // cases `out` is left as it was, which is why callers ASSERT on the return value before
        // reading it.
        if (EditCurrentExtractionRecord(&edit, 0) != 0 || edit.result != 0) return false;
        *out = edit.record;
        return true;
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int32_t i = 0;; ++i) {
            // The pointer starts as null on each pass, because a pointer still null after the call
            // is the only thing that ends the loop. The names come in the definition's own index
            // order, not in the order the dialog shows.
            ExtractionRecord* r = nullptr;
            GetExtractionRecordAt(Def(), i, &r, 0);
            if (!r) break;
            names.push_back(Str(r->name));
        }
        return names;
    }
    // Runs the dialog on `name` with the actions of its step and the steps after it.
    static int16_t Run(const std::string& name, const std::string& actions, const std::string& more = "") {
        // `more` is pasted straight after the closing brace of the first step, so it has to begin
        // with a comma. Run("A", X, ", Y") gives [ { "dialog": 257, "do": [ X ] }, Y ]. The script
        // must be in place before the dialog opens.
        Script(R"([ { "dialog": 257, "do": [ )" + actions + " ] }" + more + " ]");
        int16_t changed = 0;
        OpenVariableLinksDialog(P(name).data(), &changed);
        return changed;
    }
    // Adds the quotes but escapes nothing, so the text must not contain a quote or a backslash.
    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
};

// The records are put in out of name order, Gamma before Epsilon and Zeta before Omega, so the
// expected lists come out right only if the rows are really sorted.
TEST_F(VariableLinksDialogs, RowsFollowNameOrderOrFieldNumbersWithTheirFlagsAndIcons) {
    ExtractionRecord alpha = Record("Alpha", "City");
    alpha.prefixOn = alpha.suffixOn = alpha.locked = 1;
    Put(alpha);
    Put(Record("Beta", "Gone"));   // a field the definition lacks
    Put(Record("Delta", "None"));  // the none item
    ExtractionRecord gamma = Record("Gamma", "");
    SetP(gamma.dataFunctionName, "Date");
    Put(gamma);
    ExtractionRecord epsilon = Record("Epsilon", "Zip");
    epsilon.type = 1;
    Put(epsilon);
    ExtractionRecord zeta = Record("Zeta", "Name");
    SetP(zeta.dataFormatName, "USPS Intelligent Mail");
    Put(zeta);
    ExtractionRecord omega = Record("Omega", "Gone");
    SetP(omega.dataFunctionName, "Date");
    omega.prefixOn = omega.suffixOn = omega.locked = 1;
    Put(omega);

    struct Row {
        bool byField;
        std::vector<std::string> names;
    } rows[] = {
        {false, {"Alpha", "Beta", "Delta", "Epsilon", "Gamma", "Omega", "Zeta"}},
        // Zip is field 1, City 2, Name 3; fields not in the definition last, in name order.
        {true, {"Epsilon", "Alpha", "Zeta", "Beta", "Delta", "Gamma", "Omega"}},
    };
    for (const Row& row : rows) {
        AppPrefs().sortFieldsByPosition = row.byField ? 1 : 0;
        std::vector<std::string> names;
        for (const VariableLinkRow& r : VariableLinkRows(Def())) names.push_back(r.name);
        EXPECT_EQ(names, row.names) << row.byField;
    }
    // The table of flags and icons below is written in name order, so the sort has to go back to
    // names first.
    AppPrefs().sortFieldsByPosition = 0;
    const std::vector<VariableLinkRow> shown = VariableLinkRows(Def());
    ASSERT_EQ(shown.size(), 7u);
    // The marks stand in a fixed order: ! for a field the definition lacks, F for a function, P
    // and S for prefix and suffix, * for locked. Omega has them all and gives [!FPS*]. Delta's
    // None and Gamma's empty field do not count as lacking. The icon follows the type, except that
    // Zeta, of type 0, gets 20737 for its format name.
    const std::pair<const char*, int32_t> expected[] = {{"[PS*]", 20730}, {"[!]", 20730},     {"", 20730}, {"", 20729},
                                                        {"[F]", 20730},   {"[!FPS*]", 20730}, {"", 20737}};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].flags, expected[i].first) << shown[i].name;
        EXPECT_EQ(shown[i].icon, expected[i].second) << shown[i].name;
    }
}

TEST_F(VariableLinksDialogs, EveryWidgetRoundTripsARecordOfEachPanel) {
    uint16_t red[3] = {};
    // The components are taken from the name table, so the record holds exactly the values that
    // the name Red stands for.
    GetRGBColorFromNameKey(PMString("Red", PMString::kNoTranslate), &red[0], &red[1], &red[2]);

    ExtractionRecord text = Record("Text", "City");
    text.prefixOn = 1;
    SetP(text.prefix, "Dear ");
    SetP(text.suffix, ",");
    text.nodata = 3;
    SetP(text.nodatastring, "n/a");
    text.importFilter = 3;
    text.useColorAttr = 1;
    std::memcpy(text.color, red, sizeof red);
    text.sqlFragment.on = 1;  // a fragment the module does not list is kept
    SetP(text.sqlFragment.text, "WHERE city = ?");

    ExtractionRecord counter = Record("Counter", "None");  // a function has no field
    SetP(counter.dataFunctionName, "Sheet Counter");
    counter.dataFunction = 1;
    counter.nodata = 2;
    counter.deleteline = 1;

    ExtractionRecord picture = Record("Picture", "Zip");
    picture.type = 1;
    picture.locked = 1;
    picture.missingasset = 3;
    // Unlike the prefix and suffix, this is a null-terminated string. It holds a two-byte UTF-8
    // character, which has to survive the way into the widget and back.
    std::strcpy(picture.missingassetstring, "ersatz-\xC3\xBC.png");
    picture.picturePosition = 8;
    picture.hAlign = 2;
    picture.vAlign = 1;
    picture.pictureBoxAction = 2;
    picture.addPicBoxToGroup = 1;
    picture.importPosition = 2;
    picture.reqFragment.on = 1;
    SetP(picture.reqFragment.text, "GET /pictures");

    ExtractionRecord barcode = Record("Barcode", "Name");
    SetP(barcode.dataFormatName, "PostNet (Brenmoor font)");
    barcode.dataFormatOn = 1;
    barcode.dataFormat = 2;

    ExtractionRecord article = Record("Article", "City");
    article.type = 2;
    article.articleImportFilter = 2;
    article.isafile = 1;
    article.suffixOn = 1;
    SetP(article.suffix, " (more)");

    ExtractionRecord group = Record("Group", "Zip");
    group.type = 3;

    const ExtractionRecord* records[] = {&text, &counter, &picture, &barcode, &article, &group};
    // All six are stored before the first run, so each run has to find its record by name among
    // the others.
    for (const ExtractionRecord* r : records) Put(*r);
    for (const ExtractionRecord* r : records) {
        const std::string name = Str(r->name);
        // OK stores the record again, but with nothing edited the opener must be told 0.
        EXPECT_EQ(Run(name, R"({ "press": "kOKButtonWidgetID" })"), 0) << name;
        EXPECT_EQ(Unexpected(), "") << name;
        ExtractionRecord stored{};
        ASSERT_TRUE(Stored(name, &stored)) << name;
        // Comparing every byte also covers members that no step touches, such as the SQL and
        // request fragments, and the bytes behind the end of each string. A widget that normalises
        // its value on the way back fails here.
        EXPECT_EQ(std::memcmp(&stored, r, sizeof stored), 0) << name;
    }
}

TEST_F(VariableLinksDialogs, TheShownPanelAndWidgetsFollowTheRecordAndTheDataMode) {
    ExtractionRecord picture = Record("Picture", "Zip");
    picture.type = 1;
    Put(picture);
    Put(Record("Text", "City"));
    // A picture record shows the picture panel; the file mode shows the field.
    Run("Picture", R"({ "check": "0x1B9CC5", "visible": true }, { "check": "0x1B9CA2", "visible": false }, { "check": "0x1B9BA5", "selectText": "Zip" },
                      { "check": "0x1B9BA5", "visible": true }, { "check": "0x1B9E76", "visible": false },
                      { "press": "kCancelButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    // In the SQL mode of the open editor the field gives way to the SQL fragments.
    EditorDataAccessMode = 1;
    // The reverse of the run above: 0x1B9CA2 was hidden for the picture record and shows for this
    // one, while 0x1B9BA5 and 0x1B9E76 change places because of the mode.
    Run("Text", R"({ "check": "0x1B9CA2", "visible": true }, { "check": "0x1B9BA5", "visible": false },
                   { "check": "0x1B9E76", "visible": true }, { "check": "0x1B9E5C", "visible": false },
                   { "press": "kCancelButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(VariableLinksDialogs, SwitchingThePanelSetsTheLinkType) {
    // Each run starts from what the one before stored, so the order counts. Panel 2 leaves a
    // format name behind, and panel 3 must clear it. Panels 0 and 2 both give type 0, and only the
    // format name and the icon tell them apart. The script never picks a format, so panel 2 has to
    // bring one itself.
    struct Row {
        int32_t panel;
        int16_t type;
        const char* format;
        int32_t icon;
    } rows[] = {{1, 1, "", 20729}, {2, 0, "USPS Intelligent Mail", 20737}, {3, 2, "", 20731}, {4, 3, "", 20732},
                {0, 0, "", 20730}};
    Put(Record("Link", "City"));
    for (const Row& row : rows) {
        // The link type is checked inside the dialog straight after the panel is switched, and
        // again in the stored record after OK.
        const int16_t changed =
            Run("Link", R"({ "set": "0x1B9B9B", "select": )" + std::to_string(row.panel) +
                            R"( }, { "check": "0x1B9BB9", "select": )" + std::to_string(row.type) +
                            R"( }, { "press": "kOKButtonWidgetID" })");
        EXPECT_EQ(Unexpected(), "") << row.panel;
        EXPECT_EQ(changed, 1) << row.panel;
        ExtractionRecord stored{};
        ASSERT_TRUE(Stored("Link", &stored));
        EXPECT_EQ(stored.type, row.type) << row.panel;
        EXPECT_EQ(Str(stored.dataFormatName), row.format) << row.panel;
        EXPECT_EQ(VariableLinkRows(Def())[0].icon, row.icon) << row.panel;
    }
}

TEST_F(VariableLinksDialogs, ALongPrefixIsReportedNamingThePrefixAndCut) {
    Put(Record("Text", "City"));
    ExtractionRecord missing = Record("Picture", "Zip");
    missing.type = 1;
    Put(missing);
    // One character more than the 255 that the length byte of the stored prefix can count.
    const std::string prefix(256, 'p');
    const std::string asset = std::string(1023, 'a') + "\xC3\xBC";  // 1,025 bytes, the last character cut whole
    // The text is already cut to 255 characters when the widget is read back, before OK is
    // pressed. State 2 is a checked box, which is stored as 1.
    Run("Text", R"({ "set": "0x1B9BAA", "state": 2 }, { "set": "0x1B9BAB", "text": )" + Quoted(prefix) +
                    R"( }, { "check": "0x1B9BAB", "text": )" + Quoted(prefix.substr(0, 255)) +
                    R"( }, { "press": "kOKButtonWidgetID" })",
        R"(, { "alert": { "contains": "Prefix" }, "press": 1 })");
    EXPECT_EQ(Unexpected(), "");
    ExtractionRecord stored{};
    ASSERT_TRUE(Stored("Text", &stored));
    EXPECT_EQ(stored.prefix[0], 255);
    EXPECT_EQ(stored.prefixOn, 1);

    Run("Picture", R"({ "set": "0x1DB419", "select": 3 }, { "set": "0x1DB41A", "text": )" + Quoted(asset) +
                       R"( }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    ASSERT_TRUE(Stored("Picture", &stored));
    EXPECT_EQ(stored.missingasset, 3);
    // A plain cut at 1,024 bytes would keep the 1,023 letters and the first half of the last
    // character. The expected 1,023 bytes show that the character was dropped as a whole. strnlen
    // bounds the read should the terminator be missing.
    EXPECT_EQ(std::string(stored.missingassetstring, strnlen(stored.missingassetstring, 1024)), std::string(1023, 'a'));
}

TEST_F(VariableLinksDialogs, ABarcodeFormatOfTheModuleBringsItsOptionStates) {
    auto formats = bustest::BusTestHost::Control(IID_IBARCODEFORMATSMODULE);
    ASSERT_TRUE(formats);
    // Every index names the same format: it is listed once.
    standin::ScriptedAnswer answer;
    answer.result = 0;
    uint8_t name[256] = {};
    SetP(name, "Royal Mail");
    // Sends the whole 256-byte buffer, that is the length byte, the name and zeros up to the end.
    std::vector<uint8_t> bytes(name, name + 256);
    answer.writes.push_back({standin::Target::kBehindRecord, static_cast<uint32_t>(ModuleArgOffset(1)), 0, bytes});
    answer.writes.push_back(standin::Write(standin::Target::kBehindRecord, static_cast<uint32_t>(ModuleArgOffset(2)), 0, int16_t{1}));  // option box enabled
    answer.writes.push_back(standin::Write(standin::Target::kBehindRecord, static_cast<uint32_t>(ModuleArgOffset(3)), 0, int16_t{1}));  // on by default
    answer.writes.push_back(standin::Write(standin::Target::kBehindRecord, static_cast<uint32_t>(ModuleArgOffset(4)), 0, int16_t{0}));  // no size choice
    // The answer has to be set before Run, because the script picks Royal Mail from the list that
    // the dialog fills with it.
    ASSERT_TRUE(formats->SetAnswer(1104, answer));
    ExtractionRecord barcode = Record("Barcode", "City");
    SetP(barcode.dataFormatName, "PostNet (Brenmoor font)");
    Put(barcode);
    // The option box is disabled for the stored PostNet format. Choosing Royal Mail enables and
    // checks it, as arguments 2 and 3 of the answer say, and 0x1DB465 stays disabled because
    // argument 4 is 0.
    Run("Barcode", R"({ "check": "0x1DB451", "visible": true }, { "check": "0x1DB454", "enabled": false },
                      { "set": "0x1DB453", "selectText": "Royal Mail" }, { "check": "0x1DB454", "state": 2 },
                      { "check": "0x1DB454", "enabled": true }, { "check": "0x1DB465", "enabled": false },
                      { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    ExtractionRecord stored{};
    ASSERT_TRUE(Stored("Barcode", &stored));
    EXPECT_EQ(Str(stored.dataFormatName), "Royal Mail");
    EXPECT_EQ(stored.dataFormatOn, 1);
}

TEST_F(VariableLinksDialogs, NewAndDuplicateAskTheLinkNameDialogAndStartFromTheDefault) {
    ExtractionRecord base = Record("Base", "City");
    base.prefixOn = 1;
    SetP(base.prefix, "pre");
    Put(base);
    // The default record for new ones.
    ExtractionRecordEdit defaults{};
    SetP(defaults.record.suffix, "-default");
    defaults.record.suffixOn = 1;
    // The preferences keep the template as the raw bytes of a whole ExtractionRecordEdit, not just
    // of the record inside it, so the same type must be used to read it back.
    std::memcpy(AppPrefs().defaultLinkTemplate, &defaults, sizeof defaults);

    // Both buttons open dialog 283, and the two steps for it are used up in order: the first names
    // the new record Fresh, the second names the duplicate Copy.
    const int16_t changed =
        Run("Base", R"({ "press": "0x1B9BA1" }, { "press": "0x1B9B9F" }, { "press": "kOKButtonWidgetID" })",
            R"(, { "dialog": 283, "do": [ { "set": "0x1B9DED", "text": "Fresh" }, { "set": "0x1B9DEE", "selectText": "Zip" },
                                          { "press": "kOKButtonWidgetID" } ] },
                 { "dialog": 283, "do": [ { "set": "0x1B9DED", "text": "Copy" },
                                          { "set": "0x1B9DEE", "selectText": "Sheet Counter" },
                                          { "press": "kOKButtonWidgetID" } ] })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(changed, 1);
    ExtractionRecord fresh{}, copy{};
    ASSERT_TRUE(Stored("Fresh", &fresh));
    EXPECT_EQ(Str(fresh.field), "Zip");
    EXPECT_EQ(Str(fresh.suffix), "-default");
    // Base has its prefix on, so a 0 here shows that the new record came from the template and not
    // from the record on screen.
    EXPECT_EQ(fresh.prefixOn, 0);
    // The duplicate is of the record on screen then (Fresh), its function clears the field.
    ASSERT_TRUE(Stored("Copy", &copy));
    EXPECT_EQ(Str(copy.dataFunctionName), "Sheet Counter");
    EXPECT_EQ(Str(copy.field), "None");
    EXPECT_EQ(Str(copy.suffix), "-default");
    EXPECT_EQ(copy.type, 0);
}

TEST_F(VariableLinksDialogs, DeletingSelectsTheNextRowAndTheLastRecordIsRefused) {
    for (const char* n : {"A", "B", "C"}) Put(Record(n, "City"));
    // The second row goes on from what the first one left. Deleting B out of A, B, C selects C,
    // the next row. Deleting C out of A, C has no next row, so the selection falls back to A.
    struct Row {
        const char* shown;
        std::vector<std::string> left;
        const char* selectedAfter;
    } rows[] = {{"B", {"A", "C"}, "C"}, {"C", {"A"}, "A"}};
    for (const Row& row : rows) {
        Run(row.shown, R"({ "press": "0x1B9BA0" }, { "set": "0x1B9BAA", "state": 2 }, { "press": "kOKButtonWidgetID" })",
            R"(, { "alert": { "contains": "Delete the variable link" }, "press": 1 })");
        EXPECT_EQ(Unexpected(), "") << row.shown;
        EXPECT_EQ(Names(), row.left) << row.shown;
        // The check box set after deleting went to the row selected then.
        ExtractionRecord after{};
        ASSERT_TRUE(Stored(row.selectedAfter, &after));
        // The first run sets this flag on C, which the second run deletes. The flag on A can
        // therefore only come from the second run.
        EXPECT_EQ(after.prefixOn, 1) << row.shown;
    }
    ClearEvents();
    Run("A", R"({ "press": "0x1B9BA0" }, { "press": "kCancelButtonWidgetID" })",
        R"(, { "alert": { "contains": "last one cannot be deleted" }, "press": 1 })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

TEST_F(VariableLinksDialogs, ApplyToAllKeepsNamesAndFieldsAndSetAsDefaultWritesThePreferences) {
    Put(Record("One", "City"));
    Put(Record("Two", "Zip"));
    // The edits are made on One alone and have to reach Two through the command that raises the
    // alert. The dialog is then closed with Cancel, so OK has no part in storing them.
    Run("One", R"({ "set": "0x1B9BAC", "state": 2 }, { "set": "0x1B9BAD", "text": "!" }, { "set": "0x1B9BB9", "select": 2 },
                  { "press": "0x1B9B9C" }, { "press": "0x1B9B9D" }, { "press": "kCancelButtonWidgetID" })",
        R"(, { "alert": { "contains": "every variable link" }, "press": 1 })");
    EXPECT_EQ(Unexpected(), "");
    for (const char* n : {"One", "Two"}) {
        ExtractionRecord r{};
        ASSERT_TRUE(Stored(n, &r));
        EXPECT_EQ(Str(r.name), n);
        EXPECT_EQ(Str(r.field), std::string(n) == "One" ? "City" : "Zip");
        EXPECT_EQ(Str(r.suffix), "!") << n;
        EXPECT_EQ(r.type, 2) << n;
        // No step sets this flag. It has to come along with the switch to type 2, and on to Two as
        // well.
        EXPECT_EQ(r.isafile, 1) << n;
    }
    // Cancel undid nothing, and the default went to the preferences file.
    ExtractionRecordEdit stored{};
    std::memcpy(&stored, AppPrefs().defaultLinkTemplate, sizeof stored);
    EXPECT_EQ(Str(stored.name), "One");
    EXPECT_EQ(Str(stored.record.suffix), "!");
    IDFile file;
    GetAppPrefsFile(&file);
    std::ifstream in(file.GetPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The size is asserted first, so that the comparison at offset 3162 stays inside the bytes
    // read. It looks at the file itself, because the copy in memory would match even if nothing
    // had been written.
    ASSERT_EQ(bytes.size(), sizeof(VNCVAppPrefsRec));
    EXPECT_EQ(std::memcmp(bytes.data() + 3162, AppPrefs().defaultLinkTemplate, sizeof AppPrefs().defaultLinkTemplate), 0);
}

TEST_F(VariableLinksDialogs, OkAndCancelTellTheOpenerAndKeepWhatWasStored) {
    hosttest::DocumentFixture doc{0};
    ASSERT_EQ(FrontDocumentRef(), doc.Doc());
    Put(Record("Link", "City"));
    // Cancel has to come first: its row expects the stored type still to be 0, and the OK row
    // stores 3 in the same record.
    struct Row {
        const char* close;
        bool namedInDocument;
    } rows[] = {{"kCancelButtonWidgetID", false}, {"kOKButtonWidgetID", true}};
    for (const Row& row : rows) {
        DocumentSettingsRecord cleared{};
        // The settings are read with 1 and written back with 2, so only the definition name is
        // blanked and the rest stays as it was. Without this, a name already in the document would
        // pass for one written by OK.
        ASSERT_EQ(SetDocumentAttachedData(doc.Doc(), 1, &cleared, 0), 1);
        std::memset(cleared.definitionName, 0, sizeof cleared.definitionName);
        ASSERT_EQ(SetDocumentAttachedData(doc.Doc(), 2, &cleared, 0), 1);
        // An edit, then a closing without any further command.
        const int16_t changed = Run("Link", R"({ "set": "0x1B9BB9", "select": 3 }, { "press": ")" +
                                                std::string(row.close) + R"(" })");
        EXPECT_EQ(Unexpected(), "") << row.close;
        // The opener is told 1 after Cancel too, although the new type is not in the stored record
        // then.
        EXPECT_EQ(changed, 1) << row.close;
        ExtractionRecord stored{};
        ASSERT_TRUE(Stored("Link", &stored));
        // OK stores the record on screen when it checks; Cancel leaves what the last command stored.
        EXPECT_EQ(stored.type, row.namedInDocument ? 3 : 0) << row.close;
        DocumentSettingsRecord record{};
        ASSERT_EQ(SetDocumentAttachedData(doc.Doc(), 1, &record, 0), 1);
        EXPECT_EQ(Str(record.definitionName), row.namedInDocument ? "Orders" : "") << row.close;
    }
}

TEST_F(VariableLinksDialogs, ChoosingAnotherRowStoresTheShownRecordFirstAndCancelKeepsIt) {
    Put(Record("A", "City"));
    Put(Record("B", "Zip"));
    // Choosing row 1 has to store A before B is loaded into the widgets. The prefix box going back
    // to 0 shows that the widgets were filled anew, and B's stored 0 below that the edit did not
    // land on the newly chosen row.
    const int16_t changed = Run("A", R"({ "check": "0x1B9BA3", "select": 0 }, { "set": "0x1B9BAA", "state": 2 },
                                        { "set": "0x1B9BA3", "select": 1 }, { "check": "0x1B9BA5", "selectText": "Zip" },
                                        { "check": "0x1B9BAA", "state": 0 }, { "press": "kCancelButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(changed, 0);  // only commands that add or remove records tell the opener
    ExtractionRecord a{}, b{};
    ASSERT_TRUE(Stored("A", &a));
    ASSERT_TRUE(Stored("B", &b));
    EXPECT_EQ(a.prefixOn, 1);
    EXPECT_EQ(b.prefixOn, 0);
}

TEST_F(VariableLinksDialogs, ANameThatIsNotInTheDefinitionShowsNothingAndStoresNothing) {
    Put(Record("Known", "City"));
    // With no record shown, the checked box has nowhere to go. The dialog must not fall back on
    // the only record there is, so Known keeps its 0.
    Run("Nowhere", R"({ "set": "0x1B9BAA", "state": 2 }, { "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Names(), std::vector<std::string>{"Known"});
    ExtractionRecord known{};
    ASSERT_TRUE(Stored("Known", &known));
    EXPECT_EQ(known.prefixOn, 0);
}

TEST_F(VariableLinksDialogs, TheMenuOpensTheDialogOnTheFirstRecordAndTellsThePanel) {
    Put(Record("First", "City"));
    Put(Record("Second", "Zip"));
    RecordDefinitionsChangedFlag = 0;
    // The script is set directly instead of through Run, because here the menu action has to open
    // the dialog and pick the record to show.
    Script(R"([ { "dialog": 257, "do": [ { "check": "0x1B9BA3", "select": 0 }, { "check": "0x1B9BA5", "selectText": "City" },
                                         { "press": "0x1B9BA1" }, { "press": "kCancelButtonWidgetID" } ] },
                { "dialog": 283, "do": [ { "set": "0x1B9DED", "text": "Third" }, { "press": "kOKButtonWidgetID" } ] } ])");
    DispatchMenuAction(nullptr, ActionID{0x1B9B1C}, nullptr);
    EXPECT_EQ(Unexpected(), "");
    // The flag was cleared before the action, so the 1 comes from this run. Adding Third is enough
    // to set it, even though the dialog is closed with Cancel.
    EXPECT_EQ(RecordDefinitionsChangedFlag, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST_F(VariableLinksDialogs, AFieldTheDefinitionLacksIsAskedAboutBeforeClosing) {
    Put(Record("Known", "City"));
    Put(Record("Stray", "Gone"));
    // Abort keeps the dialog open; Continue closes it.
    const int16_t changed = Run("Known", R"({ "press": "kOKButtonWidgetID" }, { "expectFocus": "0x1B9BA3" },
                                            { "press": "kOKButtonWidgetID" })",
                                R"(, { "alert": { "contains": "does not have" }, "press": 2 },
                                     { "alert": { "contains": "does not have" }, "press": 1 })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(changed, 0);
    // Two alerts for two presses of OK: the first answer is not remembered, and the check runs
    // again.
    EXPECT_EQ(Alerts().size(), 2u);
}

}  // namespace
