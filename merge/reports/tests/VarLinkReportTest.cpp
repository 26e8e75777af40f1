// The variable-link report: its rows as the link-checking callbacks add
// them, their texts, the report file, and the report dialog (281) with its
// go-to over a real document.
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "IDialog.h"
#include "IListControlData.h"
#include "IPanelControlData.h"
#include "IActiveContext.h"
#include "IIntegratorTarget.h"
#include "ILayoutTarget.h"
#include "IScrollView.h"
#include "ISelectionManager.h"
#include "IStringTableService.h"
#include "ITransformUtils.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "ITextTarget.h"
#include "SessionHelpers.h"
#include "ReportsTestSupport.h"
#include "UIRecord.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/PlugInDialogs.h"
#include "records/settings/MergeModuleMode.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "engine/run/output/OutputRunState.h"
#include "engine/walk/VarLinkReportCallbacks.h"
#include "links/VarLinkRec.h"
#include "links/AttachedData.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "links/tests/DataTagSupport.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/definitions/RecordDefinition.h"
#include "reports/linkreport/VarLinkReport.h"
#include "reports/utilities/MergeKinds.h"
#include "ui/reports/ReportDialogIDs.h"
#include "ui/reports/VarLinkReportDialog.h"

namespace {

using namespace reportstest;

// Writes a Pascal string: the length byte first, then the bytes, with no terminator. The capacity
// includes the length byte, so a field of 32 bytes takes at most 31 of text and longer text is
// cut. Bytes past the text keep their old values, which is why the callers start from zeroed
// records.
void SetLinkText(uint8_t* field, std::size_t capacity, const std::string& text) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    field[0] = static_cast<uint8_t>(n);
    std::memcpy(field + 1, text.data(), n);
}
// Escapes quotes and backslashes, so that a text can stand inside a quoted value of a UI script.
// Control characters pass through unchanged, so the text must not contain them.
std::string Json(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}
// Takes the capacity from the array type, so a caller cannot pass a size that differs from the
// field. It works on real arrays but not on pointers.
template <std::size_t N>
void SetLinkText(uint8_t (&field)[N], const std::string& text) {
    SetLinkText(field, N, text);
}

// A document of a text frame ("Hello world") and a graphic frame.
const char* const kReportLayout = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [0, 0, 300, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Hello world"}]}]}},
    {"type": "frame", "content": "graphic", "bounds": [0, 200, 100, 300]}]}]})";

// A record definition of the fields City (1) and Zip (2) and the extraction
// records the cases name.
class LinkReport : public ReportsHost {
protected:
    // Builds the definition in memory, without a data file. It is zeroed before the first AddField
    // and AddRecord, so unused slots read as empty. Each record stands for one outcome of the link
    // check: Gone names the field Fax, which is not among the two added, and Sealed is a good
    // record with its lock set.
    LinkReport() {
        ClearVarLinkReport();
        definition_ = std::make_unique<RecordDefinition>();
        std::memset(definition_.get(), 0, sizeof(RecordDefinition));
        AddField(1, "City");
        AddField(2, "Zip");
        AddRecord("City", "City", 0);
        AddRecord("NoField", "", 0);
        AddRecord("Anything", "", 4);
        SetLinkText(AddRecord("Today", "", 0)->dataFunctionName, "Now");  // a keyword the merge computes
        AddRecord("Gone", "Fax", 0);
        AddRecord("Sealed", "City", 0)->locked = 1;
        AddRecord("Article", "City", 2);
        AddRecord("Group", "City", 3);
        AddRecord("Photo", "City", 1);
        // The preferences are shared by the process, so they are copied before the first change
        // and the destructor can put the whole record back.
        savedPrefs_ = AppPrefs();
        AppPrefs().showProgress = 0;
    }
    // The report is cleared while the definition and its records still exist, since the members
    // are destroyed after this body.
    ~LinkReport() override {
        ClearVarLinkReport();
        AppPrefs() = savedPrefs_;
        EngineStatus = 0;
    }
    // Fills the next free slot. The number is stored apart from the slot position: City sits in
    // slot 0 but has the number 1, which is what the report rows show.
    void AddField(int16_t number, const char* name) {
        FieldEntry& entry = definition_->fieldName[fields_++];
        entry.number = number;
        SetLinkText(entry.name, name);
    }
    // The vector owns the record and the definition holds a bare pointer to it. The returned
    // pointer stays valid when the vector grows, because the records themselves do not move. An
    // empty field name stands for a record without a field.
    ExtractionRecord* AddRecord(const char* name, const char* field, int16_t type) {
        records_.push_back(std::make_unique<ExtractionRecord>());
        ExtractionRecord* record = records_.back().get();
        std::memset(record, 0, sizeof *record);
        SetLinkText(record->name, name);
        SetLinkText(record->field, field);
        record->type = type;
        definition_->extractionRecords[records_.size() - 1] = record;
        return record;
    }
    // Starts from a zeroed link, so the rule, search criteria, style and lock are unset until a
    // case sets them.
    static dbLinkRec Link(const std::string& record, const std::string& key = "7") {
        dbLinkRec link{};
        SetLinkText(link.key, key);
        SetLinkText(link.extractionRecord, record);
        return link;
    }
    // Appends one row with the page text "3", given as a length byte of 1 and one character. The
    // default range of 0 and 4 makes a text link; a case passes -1 for both to make a frame link.
    // The result is an error code, 0 for success.
    int16_t Add(const dbLinkRec& link, const UIDRef& item = UIDRef(), int32_t start = 0, int32_t length = 4) {
        PStr255 page = {1, '3'};
        return AddVarLinkReportEntry(definition_.get(), link, item, start, length, page, 0);
    }
    // Uses EXPECT rather than ASSERT because a function that returns a value cannot hold an
    // ASSERT. After a failed lookup the caller goes on with empty texts and the index is in the
    // message.
    static VarLinkReportTexts Row(int32_t index) {
        VarLinkReportTexts texts;
        EXPECT_EQ(GetVarLinkReportRow(index, &texts), 1) << index;
        return texts;
    }
    // Translates the key when it is called, so the expected text follows the language of the
    // running host and the cases need no fixed wording.
    static std::string Shown(const char* key) { return PMString(key, PMString::kTranslateDuringCall).GetUTF8String(); }

    std::unique_ptr<RecordDefinition> definition_;
    std::vector<std::unique_ptr<ExtractionRecord>> records_;
    int fields_ = 0;
    VNCVAppPrefsRec savedPrefs_;
};

// Covers the status codes one link at a time, then the totals over a mixed report. A nonzero
// status counts as an error, while a lock leaves the status at 0 and counts as a warning.
TEST_F(LinkReport, EachLinkGetsTheStatusOfItsRecordFieldAndRule) {
    ASSERT_NE(VarLinkReportHook(), nullptr) << "installed at start-up";
    struct Case {
        const char* what;
        dbLinkRec link;
        int16_t status;
        int32_t fieldNumber;
        const char* statusKey;
    };
    // Its record and field are good and only the rule is unknown. The expected field number is
    // therefore 1 although the status is -1, which tells this case from a missing record, where
    // the number stays 0.
    dbLinkRec unknownRule = Link("City");
    SetLinkText(unknownRule.rule, "NoSuchRule");
    dbLinkRec locked = Link("City");
    locked.lk = 1;
    const Case cases[] = {
        {"no extraction record", Link("Missing"), -1, 0, "0x1B9B00kVNCVLinkStatusBadTagStringKey"},
        {"a record without a field", Link("NoField"), -5, 0, "0x1B9B00kVNCVLinkStatusUnassignedFieldStringKey"},
        {"a record of type 4 needs no field", Link("Anything"), 0, 0, "0x1B9B00kVNCVLinkStatusOkStringKey"},
        {"a keyword link needs no field", Link("Today"), 0, 0, "0x1B9B00kVNCVLinkStatusOkStringKey"},
        {"a field the definition lacks", Link("Gone"), -4, 0, "0x1B9B00kVNCVLinkStatusBadFieldStringKey"},
        {"an unknown rule on a good field", unknownRule, -1, 1, "0x1B9B00kVNCVLinkStatusBadTagStringKey"},
        {"a good link", Link("City"), 0, 1, "0x1B9B00kVNCVLinkStatusOkStringKey"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the row under test is at index 0.
        ClearVarLinkReport();
        ASSERT_EQ(Add(c.link), 0) << c.what;
        const VarLinkReportRow* row = VarLinkReportRowAt(0);
        ASSERT_TRUE(row) << c.what;
        EXPECT_EQ(row->status, c.status) << c.what;
        EXPECT_EQ(row->fieldNumber, c.fieldNumber) << c.what;
        EXPECT_EQ(Row(0).statusText.GetUTF8String(), Shown(c.statusKey)) << c.what;
    }

    // Locked link and locked record: good, counted as warnings, the status
    // ending in the locked text.
    ClearVarLinkReport();
    // Four rows: a locked link and a link to a locked record make two warnings, Gone makes one
    // error, and City adds to the total alone. The counters start at -1, so a call that left them
    // unwritten would fail the checks.
    Add(locked);
    Add(Link("Sealed"));
    Add(Link("Gone"));
    Add(Link("City"));
    int32_t errors = -1, warnings = -1;
    EXPECT_EQ(CountVarLinkReportProblems(&errors, &warnings), 4);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(warnings, 2);
    // The lock text is added after the OK text, and its wording differs between a locked link and
    // a locked record.
    EXPECT_EQ(Row(0).statusText.GetUTF8String(),
              Shown("0x1B9B00kVNCVLinkStatusOkStringKey") + Shown("0x1B9B00kVNCVLinkStatusLockedStringKey"));
    EXPECT_EQ(Row(1).statusText.GetUTF8String(),
              Shown("0x1B9B00kVNCVLinkStatusOkStringKey") + Shown("0x1B9B00kVNCVLinkStatusErLockedStringKey"));
    // The name is passed as a Pascal string, a length byte of 4 and then the letters. The second
    // check shows that the comparison is case-sensitive.
    EXPECT_TRUE(VarLinkReportContains(reinterpret_cast<const uint8_t*>("\x04" "Gone")));
    EXPECT_FALSE(VarLinkReportContains(reinterpret_cast<const uint8_t*>("\x04" "gone")));
}

// The type text depends on the range, the record type and the kind of frame together. The same
// Article record of type 2 gives the article text plus the box text on a text frame, but the
// picture text on a graphic frame.
TEST_F(LinkReport, TypeTextsFollowTheLinkAndTheFrame) {
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kReportLayout}};
    const UIDRef textFrame = doc.Item(0), picture = doc.Item(1);
    // A start of 0 or more marks a link within text; -1 for both start and length marks a link on
    // the frame itself.
    Add(Link("City"), textFrame, 0, 5);     // a text link
    Add(Link("Group"), picture, -1, -1);    // a frame link of type 3
    Add(Link("Article"), textFrame, -1, -1);
    Add(Link("Article"), picture, -1, -1);
    Add(Link("City"), textFrame, -1, -1);   // type 0 on a text frame
    const std::string text = Shown("0x1B9B00kVNCVLinkTypeTextStringKey");
    const std::string box = Shown("0x1B9B00kVNCVLinkTypeBoxStringKey");
    EXPECT_EQ(Row(0).typeText.GetUTF8String(), text);
    EXPECT_EQ(Row(1).typeText.GetUTF8String(), Shown("0x1B9B00kVNCVLinkTypeTessaryStringKeyy"));
    EXPECT_EQ(Row(2).typeText.GetUTF8String(), Shown("0x1B9B00kVNCVLinkTypeArticleStringKeyy") + box);
    EXPECT_EQ(Row(3).typeText.GetUTF8String(), Shown("0x1B9B00kVNCVLinkTypePictureStringKey"));
    EXPECT_EQ(Row(4).typeText.GetUTF8String(), text + box);
    // Read backwards and forwards again: the cursor steps both ways.
    EXPECT_EQ(Row(1).typeText.GetUTF8String(), Shown("0x1B9B00kVNCVLinkTypeTessaryStringKeyy"));
    EXPECT_EQ(Row(3).textStart, -1);
    // The five rows have indexes 0 to 4, so 5 is the first one past the end. It returns 0, and
    // here no output record is given.
    EXPECT_EQ(GetVarLinkReportRow(5, nullptr), 0);
}

// The information text is put together from translated pieces around the field name and its
// number, City and 1 here. The search criteria and the price style follow in one added sentence.
TEST_F(LinkReport, InformationNamesTheFieldTheCriteriaAndTheStyle) {
    dbLinkRec link = Link("City");
    SetLinkText(link.searchCriteria, "ByCity");
    SetLinkText(link.styleRecord, "Euro");
    Add(link);
    const std::string info = Row(0).information.GetUTF8String();
    const std::string expected = Shown("0x1B9B00kVNCVAddInfoNoErrStringKey1") + "City" +
                                 Shown("0x1B9B00kVNCVAddInfoNoErrStringKey2") + "1" +
                                 Shown("0x1B9B00kVNCVAddInfoNoErrStringKey3") +
                                 " Uses Search Criteria: ByCity, Price Style: Euro.";
    EXPECT_EQ(info, expected);
    dbLinkRec criteriaOnly = Link("City");
    SetLinkText(criteriaOnly.searchCriteria, "ByCity");
    Add(criteriaOnly);
    // With no style the sentence ends right after the criteria, so the search includes the full
    // stop to rule out a trailing comma or an empty style.
    EXPECT_NE(Row(1).information.GetUTF8String().find(" Uses Search Criteria: ByCity."), std::string::npos);
}

TEST_F(LinkReport, ALongKeyIsCutOnACharacterBoundary) {
    // 61 ASCII bytes, then three two-byte characters: 67 bytes; 63 would
    // end inside the second of them.
    std::string key(61, 'k');
    key += "\xC3\xA9\xC3\xA9\xC3\xA9";
    dbLinkRec link{};
    SetLinkText(link.extractionRecord, "City");
    // The length byte and the text are written directly instead of through SetLinkText, so no
    // clipping happens here and the report gets all 67 bytes to cut.
    link.key[0] = static_cast<uint8_t>(key.size());
    std::memcpy(link.key + 1, key.data(), key.size());
    Add(link);
    const std::string kept = VarLinkReportRowAt(0)->key;
    // 63 bytes are the 61 ASCII bytes plus the first two-byte character, so the kept key ends with
    // a whole character and is valid UTF-8.
    EXPECT_EQ(kept.size(), 63u);
    EXPECT_EQ(kept, key.substr(0, 63));
    EXPECT_EQ(Row(0).key.GetUTF8String(), key.substr(0, 63));
}

// A row takes three lines in the file: its six columns separated by tabs, its information, and an
// empty line. Lines end in CR LF.
TEST_F(LinkReport, TheReportFileHasTitlesThenThreeLinesPerRowWithValuesOnOneLine) {
    const std::string titles = Shown("0x1B9B00kVNCVVarLnkRptWriteReportLinkNameColumnTitleKey") + "\t" +
                               Shown("0x1B9B00kVNCVVarLnkRptWriteReportRuleNameColumnTitleKey") + "\t" +
                               Shown("0x1B9B00kVNCVVarLnkRptWriteReportSequenceColumnTitleKey") + "\t" +
                               Shown("0x1B9B00kVNCVVarLnkRptWriteReportLinkTypeColumnTitleKey") + "\t" +
                               Shown("0x1B9B00kVNCVVarLnkRptWriteReportPageNumberColumnTitleKey") + "\t" +
                               Shown("0x1B9B00kVNCVVarLnkRptWriteReportLinkStatusColumnTitleKey") + "\r\n";
    EXPECT_EQ(BuildVarLinkReportText().GetUTF8String(), titles) << "an empty report: the titles only";

    Scratch scratch;
    // A tab or a return in the key would split the row into extra columns or lines, so each is
    // expected as a space: "a b c".
    dbLinkRec link = Link("Gone", "a\tb\rc");
    Add(link);
    Add(Link("City"));
    const std::string path = (scratch / "links.txt").string();
    // The script has to be loaded before the save, because the save chooser takes its answer from
    // it.
    hosttest::LoadUIScript(R"([ { "choose": "save", "file": ")" + path + R"(" } ])");
    uint8_t saved = 0;
    EXPECT_EQ(SaveVarLinkReport(&saved, 0), 0);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(Unexpected(), "");
    // Opened as binary, so the CR LF pairs are compared exactly as they were written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    // The two tabs after the link name enclose an empty rule column, as neither link has a rule.
    // The sequence column shows the link key.
    const std::string expected =
        titles + "Gone\t\ta b c\t" + Shown("0x1B9B00kVNCVLinkTypeTextStringKey") + "\t3\t" +
        Shown("0x1B9B00kVNCVLinkStatusBadFieldStringKey") + "\r\n" + Shown("0x1B9B00kVNCVAddInfoBadFieldStringKey1") +
        "Fax" + Shown("0x1B9B00kVNCVAddInfoBadFieldStringKey2") + "\r\n\r\n" + "City\t\t7\t" +
        Shown("0x1B9B00kVNCVLinkTypeTextStringKey") + "\t3\t" + Shown("0x1B9B00kVNCVLinkStatusOkStringKey") + "\r\n" +
        Row(1).information.GetUTF8String() + "\r\n\r\n";
    EXPECT_EQ(read.str(), expected);

    // A folder in the chosen place or a missing folder: the file cannot be
    // made (72); a file that cannot be put in place (73) leaves the old one;
    // cancel writes nothing.
    std::filesystem::create_directories(scratch / "taken.txt");
    // The steps are taken in order, one for each chooser: a folder in the place of the file, a
    // missing parent folder, the earlier file, and a cancel.
    hosttest::LoadUIScript(R"([ { "choose": "save", "file": ")" + (scratch / "taken.txt").string() + R"(" },
                               { "choose": "save", "file": ")" + (scratch / "no" / "x.txt").string() + R"(" },
                               { "choose": "save", "file": ")" + path + R"(" },
                               { "choose": "save", "cancel": true } ])");
    EXPECT_EQ(SaveVarLinkReport(&saved, 0), kReportFileCreateFailed);
    // It still held 1 from the successful save, so 0 shows that a failed save resets it.
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(SaveVarLinkReport(&saved, 0), kReportFileCreateFailed);
    // With the report empty, a new file would hold the titles alone. The comparison with the old
    // contents below can then tell a kept file from a replaced one.
    ClearVarLinkReport();
    ReportFilePlacingFails() = true;
    EXPECT_EQ(SaveVarLinkReport(&saved, 0), kReportFileOpenFailed);
    // The switch is shared state and is turned off at once, or the saves that follow would fail as
    // well.
    ReportFilePlacingFails() = false;
    std::ifstream again(path, std::ios::binary);
    std::stringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ(kept.str(), expected);
    // The two entries are links.txt and the folder taken.txt, so a leftover temporary file would
    // make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 2) << "no temporary file left";
    // An error passed in comes back unchanged, and nothing is reported as saved.
    EXPECT_EQ(SaveVarLinkReport(&saved, 5), 5);
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "taken.txt"));
    EXPECT_EQ(Unexpected(), "");
}

// ---- dialog 281 ---------------------------------------------------------------

class LinkReportDialog : public LinkReport {
protected:
    ~LinkReportDialog() override { ActiveModeWord() = 0; }
    // Returns a reference, so a case can assign the mode as well as read it.
    static int16_t& ActiveModeWord() { return MergeModuleMode; }
    // Opened modeless, so that the test can read the list and act on it.
    InterfacePtr<IDialog> Open() {
        return InterfacePtr<IDialog>(OpenPluginDialogAt(kVarLinkReportDialogRsrcID, IDialog::kModeless, -1, -1, 0));
    }
    static void Perform(IDialog* dialog, const std::string& actions) { PerformOnDialog(dialog, 281, actions); }
    // Goes from the session to the active context, its selection and then the selection's targets.
    // Without a context the selection is null, so the callers test the result before they use it.
    static InterfacePtr<IIntegratorTarget> Targets() {
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
        InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
        return InterfacePtr<IIntegratorTarget>(selection, IID_IINTEGRATORTARGET);
    }
    // Returns an empty list when there is no selection or no layout target, so a case can compare
    // it directly. The check for an empty target list comes first because at(0) throws on one.
    static std::vector<UID> SelectedItems() {
        std::vector<UID> items;
        InterfacePtr<IIntegratorTarget> targets = Targets();
        if (!targets || targets->GetTarget(IID_ILAYOUTTARGET).empty()) return items;
        InterfacePtr<ILayoutTarget> layout(targets->GetTarget(IID_ILAYOUTTARGET).at(0), IID_ILAYOUTTARGET);
        const UIDList list = layout ? layout->GetItemList() : UIDList();
        for (int32_t i = 0; i < list.Length(); ++i) items.push_back(list[i]);
        return items;
    }
    // "start+length" of the text selection, empty without one.
    static std::string SelectedText() {
        InterfacePtr<IIntegratorTarget> targets = Targets();
        if (!targets || targets->GetTarget(IID_ITEXTTARGET).empty()) return "";
        InterfacePtr<ITextTarget> text(targets->GetTarget(IID_ITEXTTARGET).at(0), IID_ITEXTTARGET);
        return text ? std::to_string(text->GetStart()) + "+" + std::to_string(text->GetLength()) : "";
    }
    static std::string Cell(IDialog* dialog, int32_t index, WidgetID widget) {
        InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
        auto elements = QueryWidgetData<IListControlData>(panel, kVarLinkList);
        if (!elements || index >= elements->Length()) return "<none>";
        InterfacePtr<IPanelControlData> cells(elements->GetElement(index), IID_IPANELCONTROLDATA);
        return GetWidgetText(cells, widget).GetUTF8String();
    }
};

TEST_F(LinkReportDialog, AnEmptyReportShowsNoneAndLeavesGoToDisabled) {
    const std::string none = Shown("0x1B9D00kVNCVVarLnkRptNoneTextKey");
    // Loaded before the dialog opens, because the checks and the closing press run inside that
    // call. The mode word is 0 here, which gives the sequence number title to the column that mode
    // 1 names as the search key.
    hosttest::LoadUIScript(R"([ { "dialog": 281, "do": [
        { "check": "0x1B9DDC", "text": ")" + none + R"(" }, { "check": "0x1B9DDE", "text": ")" + none + R"(" },
        { "check": "0x1B9DCF", "enabled": false }, { "check": "0x1B9DD9", "text": "" },
        { "check": "0x1B9DD2", "text": ")" + Shown("0x1B9D00kVNCVVarLnkRptSequenceNumberColumnTitleKey") + R"(" },
        { "press": "kCancelButtonWidgetID" } ] } ])");
    OpenVarLinkReportDialog();
    EXPECT_EQ(Unexpected(), "");
    // Zero remaining steps shows that the dialog really opened and was closed by the script; the
    // check for unexpected events alone would also pass if nothing had been shown.
    EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u);
}

TEST_F(LinkReportDialog, CountsLeaveWarningsOutAndSavingSetsTheEngineStatus) {
    // Of the three rows one is locked and one is in error, so the dialog shows 3 links and 1
    // error. The locked row is a warning and is left out of the second number.
    dbLinkRec locked = Link("City");
    locked.lk = 1;
    Add(locked);
    Add(Link("Gone"));
    Add(Link("City"));
    ActiveModeWord() = 1;
    Scratch scratch;
    std::filesystem::create_directories(scratch / "taken.txt");
    // Row 0's information is expected without a selection step, so the dialog must open with the
    // first row chosen. The choose step names a folder, which makes the save fail with a known
    // code.
    hosttest::LoadUIScript(R"([ { "dialog": 281, "do": [
        { "check": "0x1B9DDC", "text": "3" }, { "check": "0x1B9DDE", "text": "1" },
        { "check": "0x1B9DD2", "text": ")" + Shown("0x1B9D00kVNCVVarLnkRptSearchKeyColumnTitleKey") + R"(" },
        { "check": "0x1B9DCF", "enabled": true },
        { "check": "0x1B9DD9", "text": ")" + Json(Row(0).information.GetUTF8String()) + R"(" },
        { "press": "0x1B9DCE" }, { "press": "kOKButtonWidgetID" } ] },
      { "choose": "save", "file": ")" + (scratch / "taken.txt").string() + R"(" } ])");
    // Both values are cleared before the dialog opens, so what is read afterwards was set by it.
    EngineStatus = 0;
    OutputRun().outputRunStopped = 0;
    OpenVarLinkReportDialog();
    EXPECT_EQ(OutputRun().outputRunStopped, 1) << "OK asks the run to stop";
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u);
    EXPECT_EQ(EngineStatus, kReportFileCreateFailed);
    EngineStatus = 0;
}

// Covers the three kinds of target in turn on one open dialog: a range of text, a text frame and a
// graphic frame. Each go-to must replace the selection left by the one before.
TEST_F(LinkReportDialog, GoingToALinkSelectsItsItemAndForATextLinkItsText) {
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kReportLayout}};
    const UIDRef textFrame = doc.Item(0), picture = doc.Item(1);
    // "Hello world" has "world" at offset 6 with a length of 5.
    Add(Link("City"), textFrame, 6, 5);     // "world"
    Add(Link("City"), textFrame, -1, -1);   // a frame link of type 0 on the text frame
    Add(Link("Photo"), picture, -1, -1);
    // The window comes before the dialog, since going to a link selects and scrolls in an open
    // layout view.
    InterfacePtr<IPMUnknown> window = hosttest::OpenLayoutWindow(doc.Doc());
    ASSERT_TRUE(window);
    InterfacePtr<IDialog> dialog = Open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Cell(dialog, 0, kVarLinkNameText), "City");
    EXPECT_EQ(Cell(dialog, 0, kVarLinkKeyText), "7");
    EXPECT_EQ(Cell(dialog, 0, kVarLinkPageText), "3");
    EXPECT_EQ(Cell(dialog, 2, kVarLinkTypeText), Shown("0x1B9B00kVNCVLinkTypePictureStringKey"));
    Perform(dialog, R"({ "set": "0x1B9DD6", "select": 0 }, { "press": "0x1B9DCF" })");
    EXPECT_EQ(SelectedItems(), std::vector<UID>{textFrame.GetUID()});
    EXPECT_EQ(SelectedText(), "6+5");
    // This row has the same frame as the one before it but no text range. The item list stays
    // equal, and the text selection must be gone.
    Perform(dialog, R"({ "set": "0x1B9DD6", "select": 1 }, { "press": "0x1B9DCF" })");
    EXPECT_EQ(SelectedItems(), std::vector<UID>{textFrame.GetUID()});
    EXPECT_EQ(SelectedText(), "") << "a frame link selects the frame only";
    Perform(dialog, R"({ "set": "0x1B9DD6", "select": 2 }, { "press": "0x1B9DCF" })");
    EXPECT_EQ(SelectedItems(), std::vector<UID>{picture.GetUID()});
    // Scrolled to it: the view centres on the item.
    InterfacePtr<IScrollView> scroll(window, IID_ISCROLLVIEW);
    InterfacePtr<ITransformUtils> transforms(GetExecutionContextSession(), IID_ITRANSFORMUTILS);
    ASSERT_TRUE(scroll && transforms);
    // The bounds are taken in pasteboard coordinates to match the scroll point, and the expected
    // point is the middle of the item on both axes.
    const PMRect bounds = transforms->GetItemBounds(picture, CoordinateSpace::kPasteboard);
    EXPECT_EQ(scroll->GetScrollPoint(),
              PMPoint((bounds.Left() + bounds.Right()) / 2, (bounds.Top() + bounds.Bottom()) / 2));
    // The dialog is modeless and would stay open, so the case closes it itself.
    Perform(dialog, R"({ "press": "kCancelButtonWidgetID" })");
}

// The whole road: the menu's report walks a document through the
// link-checking callbacks into the report and opens dialog 281 over it.
TEST_F(LinkReportDialog, TheReportOfADocumentListsItsLinksInWalkOrder) {
    // The literal is split after the length byte because D, e and f are hex digits and would
    // otherwise be read as part of the escape.
    RecordDefinitionSet* set = AllocateRecordDefinitionSet(reinterpret_cast<const uint8_t*>("\x04" "Defs"));
    ASSERT_TRUE(set);
    LoadedRecordDefinitionSets = set;
    RecordDefinition* current = nullptr;
    // The insert hands back the new definition in current, and the next call makes it current by
    // name. The report run takes no definition as an argument, so it has to be in place before the
    // run.
    ASSERT_EQ(InsertNewRecordDefinition(set, reinterpret_cast<const uint8_t*>("\x04Shop"), &current, 0), 0);
    ASSERT_EQ(MakeRecordDefinitionCurrent(reinterpret_cast<const uint8_t*>("\x04Shop"), 0), 0);
    // The fields are copied by value, but for the extraction records the pointers are copied. Both
    // definitions then point to records that the fixture owns.
    std::memcpy(current->fieldName, definition_->fieldName, sizeof current->fieldName);
    std::memcpy(current->extractionRecords, definition_->extractionRecords, sizeof current->extractionRecords);
    // Cleans up on each way out, also after a failed ASSERT. The record pointers are zeroed before
    // the set is cleared, so that the set cannot free records owned by the fixture. The current
    // name and pointer are reset last, so later cases do not find a definition that is gone.
    struct Release {
        RecordDefinition* d;
        ~Release() {
            std::memset(d->extractionRecords, 0, sizeof d->extractionRecords);  // the test's own
            ClearRecordDefinitionSet(0);
            std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
            CurrentRecordDefinition = nullptr;
        }
    } release{current};

    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kReportLayout}};
    {
        InterfacePtr<ITextUtils> texts(GetExecutionContextSession(), IID_ITEXTUTILS);
        InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(texts->GetStoryOfFrame(doc.Item(0))));
        ASSERT_TRUE(story);
        PMString keys[4];
        // The key names depend on the mode, so they are filled with the same mode word as the run
        // uses.
        FillTagDataKeyNames(keys, MergeModuleMode);
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        dbLinkRec ruled = Link("City", "2");
        SetLinkText(ruled.rule, "Unknown");
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&ruled, &block, 0), 0);
        // The first link covers "Hello", characters 0 to 4, and the second covers "world" from
        // offset 6. Their keys 1 and 2 tell them apart in the rows.
        ASSERT_EQ(manager->ApplyDataTag(story.get(), keys, datatagtest::LinkBlock("1", "City"), 0, 5), 0);
        ASSERT_EQ(manager->ApplyDataTag(story.get(), keys, block, 6, 5), 0);
        dbLinkRec locked = Link("Photo", "3");
        locked.lk = 1;
        void* frameBlock = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&locked, &frameBlock, 0), 0);
        // This call returns 1 for success, unlike the tag calls above, which return 0.
        ASSERT_EQ(SetItemAttachedData(doc.Item(1), kItemLevel, kAttachedVarLink, frameBlock, GetPtrSize(frameBlock),
                                      MergeModuleMode),
                  1);
    }
    // With frames first, the picture's link comes before the two text links although it was
    // attached last. The fixture's destructor restores both preferences.
    AppPrefs().mergePassOrder = 0;
    AppPrefs().framesPassFirst = 1;
    // Three links and one error: the unknown rule is the error, and the lock on the picture's link
    // is a warning that this number leaves out.
    hosttest::LoadUIScript(R"([ { "dialog": 281, "do": [ { "check": "0x1B9DDC", "text": "3" },
                                                         { "check": "0x1B9DDE", "text": "1" },
                                                         { "press": "kOKButtonWidgetID" } ] } ])");
    RunVarLinkReport();
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u);
    ASSERT_EQ(CountVarLinkReportEntries(), 3);
    // The frame link is row 0. Its lock leaves the status at 0, and its start of -1 marks it as a
    // link without text.
    const VarLinkReportRow* photo = VarLinkReportRowAt(0);
    EXPECT_EQ(photo->linkName, "Photo");
    EXPECT_EQ(photo->status, 0);
    EXPECT_EQ(photo->linkLocked, 1);
    EXPECT_EQ(photo->textStart, -1);
    const VarLinkReportRow* first = VarLinkReportRowAt(1);
    EXPECT_EQ(first->key, "1");
    EXPECT_EQ(first->textStart, 0);
    EXPECT_EQ(first->textLength, 5);
    EXPECT_EQ(first->status, 0);
    // The City field is good here, so the bad status comes from the rule alone, and the row keeps
    // the rule name as given.
    const VarLinkReportRow* ruled = VarLinkReportRowAt(2);
    EXPECT_EQ(ruled->textStart, 6);
    EXPECT_EQ(ruled->status, kLinkStatusBadTag);
    EXPECT_EQ(ruled->ruleName, "Unknown");
}

// The type text is translated (here by a German table another plug-in
// brings); a text link still gets its text selected.
TEST_F(LinkReportDialog, ATextLinkGetsItsTextSelectedInAnyLanguage) {
    // The old host is destroyed before another is created. The new plug-in folder lies inside the
    // fixture's own folder, so the fixture's destructor removes it along with the rest.
    host_.reset();
    const fs::path folder = plugIns_ / "german";
    fs::create_directories(folder);
    fs::create_symlink(hosttest::TestPlugInFolder("core") / "TestStrings.so", folder / "TestStrings.so");
    host::HostOptions options;
    options.plugInFolder = folder;
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    host_ = std::make_unique<hosttest::TestHost>(options);
    host::ui::Driver()->SetReportStream(nullptr);
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    // The locale name is marked as not to be translated, so it is passed as it stands. The switch
    // comes before the row texts are read, because they are translated on reading.
    ASSERT_TRUE(strings && strings->SetUILocale(PMString("de_DE", PMString::kNoTranslate)));
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kReportLayout}};
    InterfacePtr<IPMUnknown> window = hosttest::OpenLayoutWindow(doc.Doc());
    ASSERT_TRUE(window);
    Add(Link("City"), doc.Item(0), 6, 5);
    // Proves that the German table is in use; without this check the case could pass in English
    // and show nothing about translation.
    EXPECT_EQ(Row(0).typeText.GetUTF8String(), "Textverkn\xC3\xBCpfung");
    // Called directly, without a dialog. The text must be selected although the type text is now
    // German, so the choice cannot depend on the English wording.
    GoToVarLinkReportRow(0);
    EXPECT_EQ(SelectedItems(), std::vector<UID>{doc.Item(0).GetUID()});
    EXPECT_EQ(SelectedText(), "6+5");
}

}  // namespace
