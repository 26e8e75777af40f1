// Quick setup as the user runs it: the question a document with links asks
// first, the data file's checks, the dialog over its first line (numbering,
// the other delimiter, the remap title), the links a remap leaves, and the
// menu action and the definitions dialog's button that start it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DataDialogsTestSupport.h"
#include "DocumentFixture.h"
#include "StandInControl.h"
#include "bus/ModuleCodes.h"
#include "TestHome.h"
#include "core/actions/ActionDispatch.h"
#include "links/AttachedData.h"
#include "links/VarLinkRec.h"
#include "memory/Pointers.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/quicksetup/QuickSetupDetection.h"
#include "records/settings/MergeModuleMode.h"
#include "dialogs/PlugInDialogs.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/DbDefsDialog.h"
#include "ui/data/QuickSetupDialog.h"
#include "ui/data/QuickSetupFlow.h"

namespace {

using standin::ScriptedAnswer;
using standin::Target;
using uidatatest::DataDialogTest;
using uidatatest::P;
using uidatatest::SetP;
using uidatatest::Str;

// Plays the quick setup from its first question to the stored links, with scripted answers for
// choosers, dialogs and alerts. Tests prepare links, fields and data files, start
// ShowDataSourceSetupWarning or one of its entry points, and then compare the definition, the
// recorded dialog titles and the warning rows. Links have to be put before LinkedDocument is
// called, since that saves the definition into the document. The flow returns 0 for a cancelled
// run as well, so QuickSetupApplied is what shows whether a setup was made. The second fixture
// runs the dialog alone over a sample held in memory.
std::vector<std::string> LinkFields(const RecordDefinition* definition) {
    std::vector<std::string> links;
    for (int32_t i = 0; definition; ++i) {
        ExtractionRecord* link = nullptr;
        GetExtractionRecordAt(const_cast<RecordDefinition*>(definition), i, &link, 0);
        if (!link) break;
        links.push_back(Str(link->name) + "=" + Str(link->field));
    }
    std::sort(links.begin(), links.end());
    return links;
}

// Edits the current definition. The name is written twice, once in the edit and once in the record
// it carries.
void PutFlowLink(const std::string& name, const std::string& field) {
    ExtractionRecordEdit edit{};
    SetP(edit.name, name);
    SetP(edit.record.name, name);
    SetP(edit.record.field, field);
    edit.action = kEditPut;
    ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
}

// Replaces the field table of "Orders" directly, without running a setup, so a test can begin with
// fields that the data file lacks. Columns are numbered from 1 in the order given.
void SetFields(const std::vector<std::string>& names) {
    RecordDefinition* definition = nullptr;
    FindRecordDefinition(P("Orders").data(), &definition, 0);
    // Clearing the table first leaves empty names after the last new one, so no earlier field
    // remains behind a shorter list.
    std::memset(definition->fieldName, 0, sizeof definition->fieldName);
    for (std::size_t i = 0; i < names.size(); ++i) {
        definition->fieldName[i].number = static_cast<int16_t>(i + 1);
        SetP(definition->fieldName[i].name, names[i]);
    }
}

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

class QuickSetupFlow : public DataDialogTest {
protected:
    void SetUp() override {
        // The host is started here with the rules option on, instead of through the base class's
        // SetUp, because these tests script the rules module's answers.
        StartHost({.rules = true});
        MakeSet();
        WarningListRows.clear();
        CarryDefinitionWithDocument = 1;
        // The sample has the fields Key, City and @Photo. The "@" marks a picture field and does
        // not become part of its name: the finished setup has a link called "Photo".
        data_ = File("shop.csv", "Key,City,@Photo\r\n1,Paris,a.jpg\r\n");
    }
    void TearDown() override {
        // Members of a fixture live until after TearDown, so the document is released by hand to
        // be gone before the base class tears down.
        doc_.reset();
        DataDialogTest::TearDown();
    }
    static std::filesystem::path File(const std::string& name, const std::string& bytes) {
        const auto path = hosttest::TestHome::Current() / name;
        // Binary mode keeps the line ends and NUL bytes as given. The stream is a temporary, so
        // the file is flushed and closed at the end of this statement, before the flow opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A front document that carries the definition in use and holds one
    // frame link through `link`.
    // A document whose items carry one frame link each, in order; the
    // variable-link report of a remap lists them.
    void LinkedDocument(const std::vector<std::string>& links) {
        // One item is made per link, and item i carries links[i]. Two names therefore give a
        // document with two items.
        doc_ = std::make_unique<hosttest::DocumentFixture>(static_cast<int>(links.size()));
        for (std::size_t i = 0; i < links.size(); ++i) {
            dbLinkRec record{};
            SetP(record.key, "1");
            // The item refers to its link by name, so a link of that name should already be in the
            // definition.
            SetP(record.extractionRecord, links[i]);
            void* block = nullptr;
            ASSERT_EQ(EncodeVarLinkRec(&record, &block, 0), 0);
            // Success is 1 here, while the encoding call above reports success as 0.
            ASSERT_EQ(SetItemAttachedData(doc_->Item(static_cast<int>(i)), kItemLevel, kAttachedVarLink, block,
                                          GetPtrSize(block), MergeModuleMode),
                      1);
        }
        // Saved last, so that the document carries the definition with the links put so far.
        SaveRecordDefinitionWithDocument(doc_->Doc());
    }
    InterfacePtr<standin::IStandInControl> Rules() { return bustest::BusTestHost::Control(IID_IRULESMODULE); }
    std::vector<std::string> DialogTitles() {
        std::vector<std::string> titles;
        // Counts openings of the quick setup dialog only, one title for each. Events gather during
        // a test, so tests that have already opened the dialog call ClearEvents before they count
        // again.
        for (const auto& event : Events(host::ui::UIEvent::Kind::Dialog))
            if (event.subject.find("/264") != std::string::npos && event.detail == "opened")
                titles.push_back(event.text);
        return titles;
    }

    std::filesystem::path data_;
    std::unique_ptr<hosttest::DocumentFixture> doc_;
};

TEST_F(QuickSetupFlow, WithoutLinksTheFileIsChosenAndTheSetupMadeWithoutAQuestion) {
    // A link in the definition alone does not bring up the question; that takes a document whose
    // items use links. With none open, the chooser comes first and "Old" is replaced.
    PutFlowLink("Old", "Gone");
    Script(R"([ { "choose": "open", "file": )" + Quoted(data_) + R"( },
                { "dialog": 264, "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(ShowDataSourceSetupWarning(), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_TRUE(QuickSetupApplied());
    EXPECT_EQ(DialogTitles(), std::vector<std::string>{"Quick Setup"});
    EXPECT_EQ(LinkFields(Def()), (std::vector<std::string>{"City=City", "Key=Key", "Photo=Photo"}));
    EXPECT_EQ(Str(Def()->keyField), "Key");
    EXPECT_EQ(Str(Def()->fDelimiter), ",");

    // Cancelling the chooser ends the flow with nothing changed.
    Script(R"([ { "choose": "open", "cancel": true } ])");
    EXPECT_EQ(ShowDataSourceSetupWarning(), 0);
    // The first run set this to true, so false here also shows that the answer belongs to the
    // latest run.
    EXPECT_FALSE(QuickSetupApplied());
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(QuickSetupFlow, ADocumentWithLinksAsksFirstCancelOrAnotherDataFile) {
    PutFlowLink("Town", "City");
    LinkedDocument({"Town"});
    // Cancel (button 2): no chooser, no dialog, the links as they were.
    Script(R"([ { "dialog": 306, "do": [ { "press": "0x1B9CC1" } ] } ])");
    EXPECT_EQ(ShowDataSourceSetupWarning(), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(LinkFields(Def()), std::vector<std::string>{"Town=City"});

    // Select Data File (button 4): only the data file changes.
    Script(R"([ { "dialog": 306, "do": [ { "press": "0x1B9D16" } ] },
                { "choose": "open", "file": )" + Quoted(data_) + R"( } ])");
    EXPECT_EQ(ShowDataSourceSetupWarning(), 0);
    EXPECT_EQ(Unexpected(), "");
    // The definition now points at the chosen file, but no dialog opened and no setup counts as
    // applied, so fields and links are not rebuilt.
    EXPECT_TRUE(DialogTitles().empty());
    EXPECT_FALSE(QuickSetupApplied());
    EXPECT_EQ(LinkFields(Def()), std::vector<std::string>{"Town=City"});
    EXPECT_EQ(std::string(Def()->databaseFullPath), data_.string());
}

// The new file has Key, City and Photo, so Zip, Phone and Fax vanish. Town stays because City is
// still there, and Key and Photo gain links. Code is dropped, while Tel and Telefax stay because
// something still uses them.
TEST_F(QuickSetupFlow, ARemapKeepsLinkedFieldsAndDropsOnlyUnusedVanishedLinks) {
    SetFields({"City", "Zip", "Phone", "Fax"});
    PutFlowLink("Town", "City");    // its field stays: no new link for City
    PutFlowLink("Code", "Zip");     // vanished, unused: deleted
    PutFlowLink("Tel", "Phone");    // vanished, listed by the report: kept
    PutFlowLink("Telefax", "Fax");  // vanished, named by a rule: kept
    LinkedDocument({"Town", "Tel"});  // the report lists "Tel"
    ScriptedAnswer rule;
    rule.result = 0;
    // The answer is a Pascal string at offset 0 of a 64-byte record: length 6, then the letters of
    // "Dialer".
    rule.writes.push_back({Target::kBehindRecord, 64, 0, {6, 'D', 'i', 'a', 'l', 'e', 'r'}});
    ASSERT_TRUE(Rules()->SetAnswer(2017, rule));
    ScriptedAnswer refs;
    refs.result = 0;
    // The second answer fills a 192-byte record with a 32-bit 1 at offset 0 and one Pascal string
    // at offset 4. The name is in lower case while the link is "Telefax", so the link survives
    // only if names are matched without regard to case.
    refs.writes.push_back(standin::Write(Target::kBehindRecord, 192, 0, int32_t{1}));
    refs.writes.push_back({Target::kBehindRecord, 192, 4, {7, 't', 'e', 'l', 'e', 'f', 'a', 'x'}});
    ASSERT_TRUE(Rules()->SetAnswer(2035, refs));

    // The order of the steps is part of the test: question, chooser, setup dialog, and only after
    // its OK the report with its own dialog.
    Script(R"([ { "dialog": 306, "do": [ { "press": "0x1B9CC2" } ] },
                { "choose": "open", "file": )" + Quoted(data_) + R"( },
                { "dialog": 264, "do": [ { "press": "kOKButtonWidgetID" } ] },
                { "dialog": 319, "do": [ { "set": "0x1DB45D", "select": 1 }, { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(ShowDataSourceSetupWarning(), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(DialogTitles(), std::vector<std::string>{"Quick Setup [Remap Data Fields]"});
    EXPECT_EQ(LinkFields(Def()),
              (std::vector<std::string>{"Key=Key", "Photo=Photo", "Tel=Phone", "Telefax=Fax", "Town=City"}));
    // One row for each vanished link that was kept. Code was deleted and Town still has its field,
    // so neither is listed.
    ASSERT_EQ(WarningListRows.size(), 2u);
    EXPECT_NE(WarningListRows[0].GetUTF8String().find("\"Tel\" uses the field \"Phone\""), std::string::npos);
    EXPECT_NE(WarningListRows[1].GetUTF8String().find("\"Telefax\""), std::string::npos);
}

TEST_F(QuickSetupFlow, DataFilesThatAreNotPlainTextAreQuestionedOrRefused) {
    // The length 16 is needed because the literal holds a NUL after "1,"; without it the string
    // would stop after 12 characters and the file would be plain text.
    const auto nul = File("nul.csv", std::string("Key,City\r\n1,\0x\r\n", 16));
    // NUL bytes: asked, No preset; No ends before the dialog.
    Script(R"([ { "choose": "open", "file": )" + Quoted(nul) + R"( },
                { "dialog": 306, "do": [ { "press": "0x1B9CC1" } ] } ])");
    EXPECT_EQ(ShowDataSourceSetupWarning(), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_TRUE(DialogTitles().empty());
    // Yes goes on to the dialog.
    Script(R"([ { "choose": "open", "file": )" + Quoted(nul) + R"( },
                { "dialog": 306, "do": [ { "press": "0x1B9CC0" } ] },
                { "dialog": 264, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    EXPECT_EQ(ShowDataSourceSetupWarning(), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(DialogTitles().size(), 1u);

    // 16-bit text: refused with its message, no dialog.
    ClearEvents();
    // Twelve bytes: the byte order mark FF FE, then five characters of two bytes each. The file is
    // full of NUL bytes too, yet the NUL question is not scripted, so the 16-bit check has to win
    // over it.
    const auto wide = File("wide.csv", std::string("\xFF\xFEK\0e\0y\0\r\0\n\0", 12));
    Script(R"([ { "choose": "open", "file": )" + Quoted(wide) + R"( },
                { "alert": { "contains": "16-bit" }, "press": 1 } ])");
    EXPECT_EQ(ShowDataSourceSetupWarning(), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_TRUE(DialogTitles().empty());
}

// The dialog itself, over a sample: each case's actions, then OK, and the
// settings it leaves.
class QuickSetupDialog : public QuickSetupFlow {
protected:
    // Needs at least one action, since a comma follows the actions in the script. The result is
    // CurrentQuickSetupSettings, not the local settings, which are freed on return. Callers read
    // it before they call Run again.
    const QuickSetupSettings& Run(const std::string& sample, const std::string& actions) {
        Script(R"([ { "dialog": 264, "do": [ )" + actions + R"(, { "press": "kOKButtonWidgetID" } ] } ])");
        auto settings = std::make_unique<QuickSetupSettings>();
        InitQuickSetupSettings(settings.get(), "/data/sample.txt");
        EXPECT_EQ(RunQuickSetupDialog(reinterpret_cast<const uint8_t*>(sample.data()),
                                      static_cast<int32_t>(sample.size()), *settings, false),
                  0);
        EXPECT_EQ(Unexpected(), "");
        return CurrentQuickSetupSettings();
    }
    static std::string FieldName(const QuickSetupSettings& settings, int i) { return Str(settings.fields[i].name); }
};

TEST_F(QuickSetupDialog, NumberingPadsToTheWidthOfTheRowCount) {
    std::string twelve;
    // Builds twelve names, F1 to F12 with "City" in seventh place, so the number is seen in front
    // of a name that has none of its own.
    for (int i = 1; i <= 12; ++i) twelve += (i > 1 ? "," : "") + (i == 7 ? std::string("City") : "F" + std::to_string(i));
    const QuickSetupSettings& s = Run(twelve + "\r\n", R"({ "press": "0x1B9CA7" })");
    EXPECT_EQ(FieldName(s, 6), "07-City");
    EXPECT_EQ(FieldName(s, 0), "01-F1");

    std::string many;
    // With 120 fields the numbers need three digits, so the first becomes "001-N1", where twelve
    // fields gave "01-F1".
    for (int i = 1; i <= 120; ++i) many += (i > 1 ? "," : "") + ("N" + std::to_string(i));
    const QuickSetupSettings& t = Run(many + "\r\n", R"({ "press": "0x1B9CA7" })");
    EXPECT_EQ(FieldName(t, 0), "001-N1");
    EXPECT_EQ(FieldName(t, 119), "120-N120");
}

TEST_F(QuickSetupDialog, TheOtherDelimiterIsOneCharacterOrTwoHexadecimalDigits) {
    struct Case {
        const char* text;
        uint8_t delimiter;
        // A single character stands for itself, so "7" is the digit and not a hexadecimal value.
        // Two hexadecimal digits in either case give a byte, "7c" being 0x7C or "|". Two other
        // characters, three characters or an empty text end as a tab, and the sample, which has no
        // tab, then stays one field.
        int fields;
    } cases[] = {{"|", '|', 3}, {"7c", '|', 3}, {"7C", '|', 3}, {"zz", '\t', 1}, {"7", '7', 1}, {"7c7", '\t', 1}, {"", '\t', 1}};
    for (const Case& c : cases) {
        const QuickSetupSettings& s = Run("a|b|c\r\n", R"({ "set": "0x1B9CB4", "select": 5 },
                                                          { "set": "0x1B9CB5", "text": ")" + std::string(c.text) +
                                                              R"(" }, { "press": "0x1B9CA6" })");
        EXPECT_EQ(s.fieldDelimiter, c.delimiter) << c.text;
        // Fields are counted up to the first empty name, with the table size as the limit.
        int fields = 0;
        while (fields < kQuickSetupMaxFields && s.fields[fields].name[0]) ++fields;
        EXPECT_EQ(fields, c.fields) << c.text;
    }
}

// The menu action and the definitions dialog's button run the same flow;
// the definition and its rules are read again only after a setup.
TEST_F(QuickSetupFlow, TheActionAndTheDefinitionsButtonStartTheFlow) {
    Rules()->ClearCalls();
    // Counts the calls with selector 2015 since ClearCalls by adding the comparison's result, 1 or
    // 0, for each call.
    auto loads = [&] {
        int n = 0;
        for (const auto& call : Rules()->Calls()) n += call.selector == 2015;
        return n;
    };
    Script(R"([ { "choose": "open", "cancel": true } ])");
    DispatchMenuAction(nullptr, ActionID{0x1B9C03}, nullptr);
    EXPECT_EQ(Unexpected(), "");
    // A cancelled chooser must not cause a reload. After the completed run below at least one is
    // expected, and the exact number is left open.
    EXPECT_EQ(loads(), 0);
    Script(R"([ { "choose": "open", "file": )" + Quoted(data_) + R"( },
                { "dialog": 264, "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    DispatchMenuAction(nullptr, ActionID{0x1B9C03}, nullptr);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_GE(loads(), 1);
    EXPECT_EQ(LinkFields(Def()).size(), 3u);

    // The menu run has already opened the setup dialog once, so its events are cleared to make the
    // count at the end belong to the button.
    ClearEvents();
    // The definitions dialog stays open while the flow runs inside it: its button leads to the
    // chooser and the setup dialog, and its own OK comes after both.
    Script(R"([ { "dialog": 252, "do": [ { "press": "0x1B9B5B" }, { "press": "kOKButtonWidgetID" } ] },
                { "choose": "open", "file": )" + Quoted(data_) + R"( },
                { "dialog": 264, "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    DbDefsChangeFlags = 0;
    OpenPluginDialogEx(kDbDefsDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(DialogTitles().size(), 1u);
}

}  // namespace
