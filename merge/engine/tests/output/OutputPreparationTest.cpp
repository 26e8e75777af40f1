// The checks that make an output run pending: each refusal with its message
// or status and the output state left as it was, the run range, the copies
// control frame, the warnings that let the run go on, and a run that
// becomes pending.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "bus/ModuleCodes.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "UIRecord.h"
#include "core/prefs/AppPrefs.h"
#include "core/tests/LinkedCorvane.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/marks/ControlBoxes.h"
#include "docops/items/FramesAndStories.h"
#include "ITextModel.h"
#include "PersistUtils.h"
#include "links/AttachedData.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/DataTagText.h"
#include "links/VarLinkRec.h"
#include "memory/Pointers.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/run/prepare/ControlFrameCopies.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/prepare/MergeParameters.h"
#include "engine/run/prepare/OutputPreparation.h"
#include "engine/run/prepare/OutputSourceEngine.h"
#include "engine/run/prepare/PreparationHooks.h"
#include "engine/run/prepare/RecordDuplication.h"
#include "engine/run/prepare/RulePages.h"
#include "engine/run/prepare/RunCopiesList.h"
#include "engine/run/OutputJob.h"
#include "engine/state/VNCVMergeState.h"
#include "records/settings/SettingsFolders.h"
#include "reports/scripts/ScriptHookInstall.h"
#include "ui/tools/ToolDialogHooks.h"

namespace {

using host::ui::UIEvent;

// What the fake parameter walk reports and the fake record source holds.
struct Fake {
    // The walk copies these parameters out whole, so a test sets its link counts here before it
    // starts a run.
    VNCVMergeParameters parameters;
    // The number of different keys is the number of records a page set takes. The single key 1
    // gives one record a page set.
    std::vector<int32_t> keys{1};
    int32_t count = 3;
    // Handed back by the function that reports the record count, which stores the count even when
    // this status is not 0.
    int16_t openStatus = 0;
    int16_t tableStatus = 0;
    std::map<int32_t, int32_t> copiesByRecord;  // missing: the field holds no number
};
// The walk and the source engine are plain function pointers without a context argument, so their
// data has to be global. Arrange resets it for a test, and the tests that loop over cases reset it
// for a row.
Fake fake;

// Stands in for the walk over the document's links. A call that is not collecting changes nothing.
// A collecting call replaces the parameters as a whole and adds the keys to the global link key
// set, from which the records a page set are worked out.
int16_t FakeWalk(IDocument*, bool collecting, VNCVMergeParameters* parameters) {
    if (!collecting) return 0;
    *parameters = fake.parameters;
    for (int32_t key : fake.keys) AddLinkKeyNumber(key);
    return 0;
}

// The address serves purely as a handle that is not null. The fake functions do not read through
// it, so its real type does not matter here.
RecordDefinition* FakeDefinition() { return reinterpret_cast<RecordDefinition*>(&fake); }

// The functions are matched to the engine's members by position, so their order here must follow
// the order of the members in OutputSourceEngine.
constexpr OutputSourceEngine kFakeSource{
    [](RecordDefinition** definition) -> int16_t {
        *definition = FakeDefinition();
        return 0;
    },
    [](RecordDefinition*, int32_t* count) -> int16_t {
        *count = fake.count;
        return fake.openStatus;
    },
    [](RecordDefinition*) { return false; },
    [](RecordDefinition*) -> int16_t { return fake.tableStatus; },
    [](RecordDefinition*, const PMString&, int32_t record, int32_t* number) -> int16_t {
        // Records are looked up from 0 here, while messages and run ranges count from 1: key 1 is
        // the record that the user sees as record 2.
        auto it = fake.copiesByRecord.find(record);
        if (it == fake.copiesByRecord.end()) return 2;
        *number = it->second;
        // Three answers are kept apart: 0 for a usable number, 1 for a number below 1, which is
        // still handed out, and 2 for a field that holds no number.
        return it->second >= 1 ? 0 : 1;
    },
};

// One page with two text frames. The word COPIES in the second frame is a marker that OpenDocument
// replaces when a test wants a control box. Otherwise the frame stays ordinary text.
const char* kLayout = R"({
  "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}],
               "items": [{"type": "frame", "content": "text", "bounds": [100, 100, 200, 300],
                          "text": {"paragraphs": [{"runs": [{"text": "Dear customer"}]}]}},
                         {"type": "frame", "content": "text", "bounds": [300, 100, 340, 300],
                          "text": {"paragraphs": [{"runs": [{"text": "COPIES"}]}]}}]}]})";

// Gives a test a host, a document on demand, and global state in which a run passes all checks. A
// test then changes the one thing it is about. Arrange and Restore are public and static because
// tests with a different host call them without this fixture.
class Preparation : public ::testing::Test {
public:
    // Declared before the document, so it is built first and destroyed last: the document needs a
    // running host for its whole life.
    hosttest::TestHost host_{mergetest::LinkedCorvane()};
    std::unique_ptr<hosttest::DocumentFixture> doc_;

    Preparation() { Arrange(); }
    ~Preparation() override {
        // The document is closed while the fake walk and source are still installed. After that
        // the global hooks and lists are put back.
        doc_.reset();
        Restore();
    }
    static void Arrange() {
        EndOutputJob(OutputJobEnd::kCancelled);  // one an earlier test made pending
        host::ui::Driver()->SetReportStream(nullptr);
        fake = Fake{};
        // Without links a run is refused with status 331, so the basic state needs some. Every
        // place that assigns a new Fake for a case of its own has to set this again.
        fake.parameters.textLinks = 2;
        SetMergeParameterWalk(FakeWalk);
        SetOutputSourceEngine(&kFakeSource);
        PreparationHooks() = OutputPreparationHooks{};
        ResetMergeState();
        SetRecordOrder({});
        VNCVAppPrefsRec& prefs = AppPrefs();
        // The switches that lead to a range, a pass order, a duplication or a sort question are
        // turned off, so that a dialog or refusal in a test comes from what that test switched on.
        prefs.outputRangeOn = 0;
        prefs.mergePassOrder = 0;
        prefs.namedBoxesOption = 1;
        prefs.duplicateRecords = 0;
        prefs.recordDuplicationOn = 0;
        prefs.reindexAttachedData = 0;
        prefs.duplicationModeSetting = 1;
        prefs.outputSelection = 1;
        prefs.recordDuplicationText[0] = 0;
    }
    static void Restore() {
        SetMergeParameterWalk(nullptr);
        SetOutputSourceEngine(nullptr);
        PreparationHooks() = OutputPreparationHooks{};
        ClearRunCopiesList();
        ClearLinkKeySet();
        SetRecordOrder({});
        ResetMergeState();
    }
    // With a text, the second frame gets that text and becomes the Number of Copies control box.
    // The text is put into the layout's JSON as it is, so it must hold no quotes or backslashes.
    void OpenDocument(const std::string& copiesText = "") {
        std::string layout = kLayout;
        if (!copiesText.empty()) layout.replace(layout.find("COPIES"), 6, copiesText);
        // The new document is built before the assignment destroys the old one. Loops therefore
        // reset doc_ at the end of a row, so that two documents are not open at once.
        doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{layout});
        if (!copiesText.empty()) SetControlBox(doc_->Item(1), kCopiesBox);
    }
    // Returns the alerts since the events were last cleared, in the order shown. Tests that make
    // several runs clear the events between them or look at the last alert.
    static std::vector<std::string> AlertTexts() {
        std::vector<std::string> texts;
        for (const UIEvent& e : hosttest::UIEvents(UIEvent::Kind::Alert)) texts.push_back(e.text);
        return texts;
    }
};

TEST_F(Preparation, WithoutADocumentOnlyTheInformationIsShown) {
    // The answer is 0 although nothing was started. A caller learns whether a run is pending from
    // outputState and not from this status.
    EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"There is no document to output. Open a document first."});
    EXPECT_EQ(MergeState.outputState, 0);
    EXPECT_EQ(RunPreflightCheck(0, false), 0);
    EXPECT_EQ(MergeState.outputState, 0);
}

TEST_F(Preparation, EveryRefusalHasItsMessageAndLeavesTheOutputStateAlone) {
    const std::string notSaved =
        "Save the document before you output it: it has never been saved, and its links need the document's file.";
    struct Case {
        const char* what;
        void (*arrange)();
        int32_t type;
        // A refusal that has shown its own message, or that came from the user or a script,
        // answers 0. The others hand back a number and show nothing, so the status and the alert
        // are not both set in a row.
        int16_t status;          // the answer
        std::string alert;       // the one alert shown, empty for none
    } cases[] = {
        {"never saved, with frame links", [] { fake.parameters.frameLinks = 1; }, 1, 0, notSaved},
        {"never saved, with links of a saved document", [] { fake.parameters.savedDocumentLinks = 1; }, 1, 0, notSaved},
        {"no links at all", [] { fake.parameters.textLinks = 0; }, 1, 331, ""},
        {"pass order 1 without text links",
         [] {
             AppPrefs().mergePassOrder = 1;
             fake.parameters.textLinks = 0;
             fake.parameters.barcodeLinks = 0;
         },
         1, 332, ""},
        {"pass order 2 without frame links", [] { AppPrefs().mergePassOrder = 2; }, 1, 333, ""},
        {"first record beyond the data",
         [] {
             // The fake source holds 3 records, so a first record of 4 leaves nothing to output. A
             // last record beyond the data would merely be cut, so it is the 4 that causes status
             // 191.
             AppPrefs().outputRangeOn = 1;
             AppPrefs().outputRangeFirst = 4;
             AppPrefs().outputRangeLast = 9;
         },
         1, 191, ""},
        {"translation table", [] { fake.tableStatus = 1; }, 1, 262, ""},
        {"data source", [] { fake.openStatus = -6018; }, 1, -6018, ""},
        {"preflight dialog dismissed",
         [] {
             // The preflight hook is asked when the walk reports such links. Without this count
             // the hook below would not be reached and the run would pass.
             fake.parameters.preflightLinks = 1;
             PreparationHooks().preflight = [] { return false; };
         },
         1, 0, ""},
        {"pre-processing script objects", [] { PreparationHooks().preprocessingScript = []() -> int16_t { return 5; }; },
         1, 0, ""},
        {"duplication dialog cancelled",
         [] {
             // The switch opens the way to the hook, and the hook's false stands for Cancel.
             AppPrefs().duplicateRecords = 1;
             PreparationHooks().duplicationField = [](PMString*) { return false; };
         },
         1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts again from a state that passes, so a refusal can be traced to that
        // row's arrange function alone. Settings left by an earlier row could otherwise cause the
        // status.
        fake = Fake{};
        fake.parameters.textLinks = 2;
        AppPrefs().mergePassOrder = 0;
        AppPrefs().outputRangeOn = 0;
        AppPrefs().duplicateRecords = 0;
        PreparationHooks() = OutputPreparationHooks{};
        host::ui::Driver()->ClearEvents();
        OpenDocument();
        // Runs after the resets above, which would otherwise wipe out what it sets.
        c.arrange();
        EndOutputJob(OutputJobEnd::kCancelled);  // the job the last row left
        EndOutputJob(OutputJobEnd::kCancelled);
    // Set by hand so that the check after the call shows what this call did and not what an
    // earlier row left.
    MergeState.outputState = 0;
        EXPECT_EQ(SelectOutputFormat(c.type, 11007), c.status);
        EXPECT_EQ(MergeState.outputState, 0);
        const auto alerts = AlertTexts();
        // The message part is evaluated when the check fails, and then the list is not empty, so
        // front() is not called on an empty list.
        if (c.alert.empty()) EXPECT_TRUE(alerts.empty()) << alerts.front();
        else EXPECT_EQ(alerts, std::vector<std::string>{c.alert});
        doc_.reset();
    }
}

// The installed pre-processing hook with its script in place and no script
// module to run it: the preparation ends, and the user is told why.
TEST_F(Preparation, APreprocessingScriptThatNoModuleCanRunEndsThePreparationAndSaysWhy) {
    // The script is looked for on disk, so the test makes the real folder and file. What the file
    // holds does not matter, since no module is there to run it.
    IDFile common;
    GetMakerPluginFolder(&common);
    const std::filesystem::path folder = std::filesystem::path(common.GetPath()) / "Options" / "Common";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "KVT Preprocessing.jsxbin") << "// script\n";
    // Arrange has cleared the hooks, so the real hook is set here by hand. It stays set for the
    // second run, which shows that the missing file and not a missing hook lets that run pass.
    PreparationHooks().preprocessingScript = RunPreprocessingVeto;
    OpenDocument();
    host::ui::Driver()->ClearEvents();
    EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
    EXPECT_EQ(MergeState.outputState, 0) << "no output starts";
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Scripting support is not installed."});

    // Without the script nothing vetoes.
    std::filesystem::remove(folder / "KVT Preprocessing.jsxbin");
    host::ui::Driver()->ClearEvents();
    EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
    EXPECT_EQ(MergeState.outputState, 1);
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(Preparation, APassingRunBecomesPendingWithItsRange) {
    OpenDocument();
    struct Case {
        uint8_t rangeOn;
        int32_t first, last;
        int32_t settledFirst, settledLast;
    } cases[] = {
        {0, 0, 0, 1, 3},   // all: 1 to the record count
        {1, 0, 0, 1, 3},   // 0 and 0 likewise
        {1, 2, 99, 2, 3},  // the last record is cut to the count, quietly
        {1, 3, 3, 3, 3},
        {1, 0, 2, 1, 2},  // a first record 0 is the first record
    };
    for (const Case& c : cases) {
        AppPrefs().outputRangeOn = c.rangeOn;
        AppPrefs().outputRangeFirst = c.first;
        AppPrefs().outputRangeLast = c.last;
        EndOutputJob(OutputJobEnd::kCancelled);  // the job the last row left
        EndOutputJob(OutputJobEnd::kCancelled);
    MergeState.outputState = 0;
        // Both fields start with values other than the expected ones, so the checks below prove
        // that the call itself set them to 2 and 1.
        MergeState.recordMode = 1;
        MergeState.mergeDataFlag = 0;
        EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0) << c.first;
        EXPECT_EQ(MergeState.outputState, 1) << c.first;
        // The run's pulls write data, each link taking its page's record.
        EXPECT_EQ(MergeState.recordMode, 2) << c.first;
        EXPECT_EQ(MergeState.mergeDataFlag, 1) << c.first;
        // The settled range has to be the same in the merge state and in the prepared range. For a
        // request of 2 to 99 over three records, both hold 2 to 3.
        EXPECT_EQ(MergeState.rangeFirst, c.settledFirst) << c.first;
        EXPECT_EQ(MergeState.rangeLast, c.settledLast) << c.first;
        EXPECT_EQ(GetPreparedRunRange().first, c.settledFirst);
        EXPECT_EQ(GetPreparedRunRange().last, c.settledLast);
    }
    // Covers all the rows together: cutting 99 to 3 brought no alert either.
    EXPECT_TRUE(AlertTexts().empty());
    // A run that becomes pending also stores its choice in the preferences. The driver type is
    // kept in two fields, and both must hold it.
    EXPECT_EQ(AppPrefs().outputTypeCode, kOutputDriver);
    EXPECT_EQ(AppPrefs().outputDriverType, 11007);
    EXPECT_EQ(AppPrefs().outputFormatChoice, 11007);
}

TEST_F(Preparation, AbsentModulesOnlyWarnAndTheRunStillBecomesPending) {
    OpenDocument();
    fake.parameters.itemGroupLinks = 1;
    fake.parameters.barcodeLinks = 1;
    // The two names end up in a single alert, joined by a comma, and not in one alert for each
    // frame.
    fake.parameters.misplacedReadFunctions = {PMString("ReadQR", PMString::kNoTranslate),
                                              PMString("ReadDM", PMString::kNoTranslate)};
    EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
    EXPECT_EQ(MergeState.outputState, 1);
    const std::vector<std::string> expected = {
        "The document has bar-code links, but the bar-code formats module is not installed: the bar codes are not made.",
        "The document has item-group links, but the item-group plug-in is not installed: the item groups are not placed.",
        "A 2-D bar-code reading function is assigned to frames that hold no 2-D bar code: ReadQR, ReadDM.",
    };
    // The whole list is compared, so the order counts as well: bar codes, item groups, then the
    // reading functions.
    EXPECT_EQ(AlertTexts(), expected);
}

TEST_F(Preparation, ADuplicationFieldTogetherWithACopiesControlFrameIsRefused) {
    // The text "2" would be a valid number of copies. The refusal comes from using it together
    // with the field set below, as two sources for the copies would compete.
    OpenDocument("2");
    AppPrefs().duplicateRecords = 1;
    // The length byte and the name are two literals on purpose. Written as one, the C of "Copies"
    // is a hexadecimal digit and would be taken into the escape.
    const char field[] = "\x06" "Copies";
    std::memcpy(AppPrefs().recordDuplicationText, field, sizeof field);
    EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
    EXPECT_EQ(MergeState.outputState, 0);
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Record duplication by a field cannot be used together with a "
                                                     "Number of Copies control box. Remove one of them and try again."});
}

TEST_F(Preparation, TheCopiesControlFrameGivesEveryPageSetItsCopies) {
    OpenDocument("4");
    fake.count = 5;
    // Five records at two a page set need three page sets, the last one with a single record. The
    // list therefore has three entries, each with the 4 from the control box.
    fake.keys = {1, 2};  // two records a page set
    EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
    EXPECT_EQ(MergeState.outputState, 1);
    const VNCVCopiesList& list = RunCopiesList();
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(std::vector<int32_t>(list.entries, list.entries + list.count), (std::vector<int32_t>{4, 4, 4}));
}

TEST_F(Preparation, AControlFrameThatIsNoNumberStopsTheRun) {
    // A word that spells a number is still no number. The run stops with its own message and the
    // status 0.
    OpenDocument("four");
    EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
    EXPECT_EQ(MergeState.outputState, 0);
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"The text of the Number of Copies control box is not a number."});
}

TEST_F(Preparation, DuplicationByTheFieldReadsTheFirstRecordOfEveryPageSet) {
    OpenDocument();
    AppPrefs().duplicateRecords = 1;
    const char field[] = "\x06" "Copies";
    std::memcpy(AppPrefs().recordDuplicationText, field, sizeof field);
    // With one record a page set, the page sets begin at records 0, 1 and 2. Their values 2, 5 and
    // 1 become the copies list unchanged.
    fake.copiesByRecord = {{0, 2}, {1, 5}, {2, 1}};
    EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
    EXPECT_EQ(MergeState.outputState, 1);
    EXPECT_EQ(PreparationFlags().fieldDuplication, 1);
    const VNCVCopiesList& list = RunCopiesList();
    EXPECT_EQ(std::vector<int32_t>(list.entries, list.entries + list.count), (std::vector<int32_t>{2, 5, 1}));

    // The reader now answers 2 for that record. One unreadable record stops the whole run, even
    // though the other two still have numbers.
    fake.copiesByRecord.erase(1);  // record 2 holds no number
    EndOutputJob(OutputJobEnd::kCancelled);
    MergeState.outputState = 0;
    EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
    EXPECT_EQ(MergeState.outputState, 0);
    // Message 196, the one the merge shows for a field it cannot read.
    EXPECT_NE(AlertTexts().back().find("does not have"), std::string::npos) << AlertTexts().back();
}

// The duplication dialog's choice for a driver output: one record a page
// set hands the copies per record on with the page sets; several a page set
// list every record that often, each page set then printed once; without
// duplication every page set prints once, whatever its records a page set.
TEST_F(Preparation, TheDuplicationChoiceCopiesEveryRecordAsOftenAsItSays) {
    // With two a page set and two copies, the 3 records become 6, which fill 3 page sets printed
    // once. Without duplication, 3 records fill 2 page sets. With one a page set the records stay
    // 3 and the copies list carries the 3 copies, so the copying is not done twice.
    struct Case {
        const char* what;
        std::vector<int32_t> keys;  // the link keys: records a page set
        int32_t mode, fixed;        // the dialog's choice: 0 none, 1 fixed copies
        int32_t records;            // the run's records after duplication
        std::vector<int32_t> copies;
    } cases[] = {
        {"one a page set, three copies", {1}, 1, 3, 3, {3, 3, 3}},
        {"two a page set, two copies", {1, 2}, 1, 2, 6, {1, 1, 1}},
        {"two a page set, no duplication", {1, 2}, 0, 2, 3, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Duplication changes the record order, the record count and the copies list, so each row
        // starts from a full reset and not just from a new fake.
        Arrange();
        fake.count = 3;
        fake.keys = c.keys;
        // The preference is set to the number of link keys, so that the chosen records a page set
        // and the document's links agree.
        AppPrefs().outputSelection = static_cast<int32_t>(c.keys.size());
        AppPrefs().duplicateRecords = 1;
        AppPrefs().duplicationCopiesSource = c.mode;
        AppPrefs().duplicationFixedCopies = c.fixed;
        OpenDocument();
        EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
        EXPECT_EQ(MergeState.outputState, 1);
        EXPECT_EQ(MergeState.recordCount, c.records);
        const VNCVCopiesList& list = RunCopiesList();
        EXPECT_EQ(std::vector<int32_t>(list.entries, list.entries + list.count), c.copies);
        EndOutputJob(OutputJobEnd::kCancelled);
        MergeState.outputState = 0;
        doc_.reset();
    }
}

TEST_F(Preparation, FromAnActionTheQuestionsStopTheRunOnNo) {
    OpenDocument();
    // Page rules that are switched off raise a question when the check is started from an action,
    // which is what the second argument true says here.
    AppPrefs().rulesOn = 0;
    PreparationFlags().prepared = 0;
    // Button 2 is the No of the question and button 1, used further down, is the Yes.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 2 } ])");
    EXPECT_EQ(RunPreflightCheck(0, true), 0);
    EXPECT_EQ(MergeState.outputState, 0);
    ASSERT_EQ(AlertTexts(), std::vector<std::string>{"Page rules are switched off. Output anyway?"});

    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 1 } ])");
    EXPECT_EQ(RunPreflightCheck(0, true), 0);
    EXPECT_EQ(MergeState.outputState, 1);

    // A rerun of a prepared output asks nothing.
    host::ui::Driver()->ClearEvents();
    EndOutputJob(OutputJobEnd::kCancelled);
    MergeState.outputState = 0;
    // The rules are still off, so the silence of this run comes from this flag alone.
    PreparationFlags().prepared = 1;
    EXPECT_EQ(RunPreflightCheck(0, true), 0);
    EXPECT_EQ(MergeState.outputState, 1);
    EXPECT_TRUE(AlertTexts().empty());
    // Arrange does not set this flag or rulesOn itself, so the test puts both back for the tests
    // that follow.
    PreparationFlags().prepared = 0;
    AppPrefs().rulesOn = 1;
}

TEST_F(Preparation, ANonZeroStatusComesBackUntouched) {
    OpenDocument();
    // A status other than 0 means an earlier step has failed. It is handed through before any
    // check, so a document that would pass does not become pending.
    EXPECT_EQ(RunPreflightCheck(17, false), 17);
    EXPECT_EQ(MergeState.outputState, 0);
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(Preparation, RecordDuplicationRewritesTheRunsRecordOrder) {
    // Reads the record order back through the public mapping, which counts from 1, and turns it
    // into numbers from 0 as used in the expected lists. An empty order gives an empty list.
    auto order = [] {
        std::vector<int32_t> records;
        for (int32_t n = 1; n <= RecordOrderCount(); ++n) records.push_back(MapSortedRecordIndex(n, 1) - 1);
        return records;
    };
    const PMString field("Copies", PMString::kNoTranslate);
    // These modes are not those of duplicationCopiesSource. Here 0 reads the copies from the
    // field, 1 changes nothing, and 2 and 3 list each record two or three times. By the field, the
    // values 2, 1 and 3 give 0, 0, 1, 2, 2, 2.
    struct Case {
        int32_t mode;
        std::vector<int32_t> expected;
    } cases[] = {
        {2, {0, 0, 1, 1, 2, 2}},
        {3, {0, 0, 0, 1, 1, 1, 2, 2, 2}},
        {0, {0, 0, 1, 2, 2, 2}},  // by the field: 2, 1, 3
    };
    fake.copiesByRecord = {{0, 2}, {1, 1}, {2, 3}};
    for (const Case& c : cases) {
        // An expansion leaves a longer order and a wider range behind. Both are reset, otherwise
        // the next row would duplicate records that are duplicates already.
        SetRecordOrder({});
        MergeState.rangeFirst = 1;
        MergeState.rangeLast = 3;
        EXPECT_EQ(ExpandRecordDuplication(FakeDefinition(), c.mode, field), 0) << c.mode;
        EXPECT_EQ(order(), c.expected) << c.mode;
        EXPECT_EQ(MergeState.rangeFirst, 1);
        // The range has to grow with the order, from 3 to 6 or 9 records, or the run would end
        // before the added copies.
        EXPECT_EQ(MergeState.rangeLast, static_cast<int32_t>(c.expected.size()));
    }
    // Mode 1 keeps the records as they are.
    SetRecordOrder({});
    EXPECT_EQ(ExpandRecordDuplication(FakeDefinition(), 1, field), 0);
    EXPECT_EQ(RecordOrderCount(), 0);

    // A value below 1 is refused with the field and the record number.
    fake.copiesByRecord[1] = 0;
    MergeState.rangeFirst = 1;
    MergeState.rangeLast = 3;
    EXPECT_EQ(ExpandRecordDuplication(FakeDefinition(), 0, field), 1);
    // Record 1 was valid, yet no part of the order is written: a refused expansion leaves the
    // order empty.
    EXPECT_EQ(RecordOrderCount(), 0);
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"The duplication field \"Copies\" of record 2 holds no number of "
                                                     "copies of 1 or more."});
}

// With the modules present: no warning, unless the bar-code formats module
// answers that its formats are unavailable.
TEST(PreparationWithModules, PresentModulesGiveNoWarning) {
    bustest::BusTestHost host({"FakeTessary", "OutsideBarcodeFormats"});
    // This test has its own host with modules and so does not use the fixture. Arrange needs that
    // host to exist, as it calls the user interface driver.
    Preparation::Arrange();
    {
        // The inner block closes the document before Restore runs and before the host goes away.
        hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kLayout}};
        fake.parameters.itemGroupLinks = 1;
        fake.parameters.barcodeLinks = 1;
        EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
        EXPECT_EQ(MergeState.outputState, 1);
        EXPECT_TRUE(hosttest::UIEvents(UIEvent::Kind::Alert).empty());
        // The missing warning alone could also mean that the module was not asked. The first call
        // recorded proves that it was.
        ASSERT_EQ(bustest::BusTestHost::Control(IID_ITESSARYMODULE)->Calls().at(0).selector, 60);

        standin::ScriptedAnswer unavailable;
        // A module that is present but answers with this status is treated like an absent one: the
        // bar-code warning appears and the run still becomes pending.
        unavailable.result = -5001;
        ASSERT_TRUE(bustest::BusTestHost::Control(IID_IBARCODEFORMATSMODULE)->SetAnswer(1103, unavailable));
        EndOutputJob(OutputJobEnd::kCancelled);  // the job the last row left
        EndOutputJob(OutputJobEnd::kCancelled);
    MergeState.outputState = 0;
        EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
        EXPECT_EQ(MergeState.outputState, 1);
        const auto alerts = hosttest::UIEvents(UIEvent::Kind::Alert);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].text, "0x1B9B00kVNCVNoBarCodeModuleWarningKey");  // no string tables in this host
    }
    Preparation::Restore();
}

TEST_F(Preparation, TheParametersAreGatheredAfreshFromTheWalk) {
    OpenDocument();
    // A key left over from before. Gathering has to clear the set first, even when it then fails
    // for want of a document, or the old key would add to the records a page set.
    AddLinkKeyNumber(9);
    EXPECT_EQ(GatherMergeParameters(nullptr), 1);
    EXPECT_EQ(GetSequenceTableEntry(1), 0);  // cleared all the same
    fake.parameters.frameLinks = 2;
    fake.parameters.textLinks = 3;
    // The total that the walk reports is replaced: 2 frame links and 3 text links make 5.
    fake.parameters.linkTotal = 99;
    fake.keys = {4, 2};
    InterfacePtr<IDocument> front(GetFrontDocument());
    ASSERT_TRUE(front);
    EXPECT_EQ(GatherMergeParameters(front.get()), 0);
    EXPECT_EQ(MergeParameters().linkTotal, 5);
    int32_t keys = 0;
    // The keys 4 and 2 do not run from 1 without a gap, and the check answers -1. It still counts
    // both keys.
    EXPECT_EQ(CheckSequenceTable(&keys), -1);  // 2, 4
    EXPECT_EQ(keys, 2);
    // Taking the fake away brings back the real walk, which finds no links in this layout. Without
    // a control box the copies are 1.
    SetMergeParameterWalk(nullptr);  // the parameter callbacks again: no link here
    EXPECT_EQ(GatherMergeParameters(front.get()), 0);
    EXPECT_EQ(MergeParameters().linkTotal, 0);
    EXPECT_EQ(MergeParameters().controlFrameCopies, 1);
}

// The preparation's three questions are the tool dialogs: each is reached
// through its hook when its switch is on, its Cancel stops the output and
// its OK lets the run become pending.
TEST_F(Preparation, TheLabelSortDuplicationAndNumberingDialogsAreAskedAndCancelStops) {
    struct Case {
        const char* what;
        void (*arrange)();
        // The number of the dialog that the script below waits for.
        int view;
    } cases[] = {
        {"label sort", [] { AppPrefs().recordDuplicationOn = 1; }, 314},
        {"record duplication", [] { AppPrefs().duplicateRecords = 1; }, 315},
        {"consecutive numbers", [] { fake.parameters.preflightLinks = 1; }, 296},
    };
    for (const Case& c : cases) {
        for (const bool ok : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (ok ? " OK" : " Cancel"));
            Arrange();
            // Arrange clears the hooks, so the dialogs must be installed after it. The row's own
            // change follows for the same reason, because Arrange also resets the fake and the
            // preferences.
            InstallToolDialogHooks();
            c.arrange();
            OpenDocument();
            host::ui::Driver()->ClearEvents();
            // The script answers one dialog, the one with the row's number, by pressing its OK or
            // Cancel button.
            hosttest::LoadUIScript(R"([ { "dialog": )" + std::to_string(c.view) + R"(, "do": [ { "press": ")" +
                                   (ok ? "kOKButtonWidgetID" : "kCancelButtonWidgetID") + R"(" } ] } ])");
            EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
            // Empty when no other dialog or question came up. This ties the result below to the
            // dialog the row is about.
            EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
            EXPECT_EQ(MergeState.outputState, ok ? 1 : 0);
            EndOutputJob(OutputJobEnd::kCancelled);
            MergeState.outputState = 0;
            doc_.reset();
        }
    }
}

TEST(RulePages, PagesWhoseRuleTheModuleFindsAreCounted) {
    bustest::BusTestHost host({"OutsideRules"});
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}, {"size": [612, 792]}]}, {"pages": [{"size": [612, 792]}]}]})"}};
    InterfacePtr<IDocument> front(GetFrontDocument());
    ASSERT_TRUE(front);
    // The module is present, but its standing answer does not count as a rule found. A page needs
    // the answer 0 to be counted.
    EXPECT_EQ(CountRulePages(front.get()), 0);  // the module finds none
    auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
    standin::ScriptedAnswer found;
    found.result = 0;
    ASSERT_TRUE(rules->SetAnswer(2002, found));
    // The first count has asked about the pages too. Its calls are dropped so that the list below
    // holds the second count alone.
    rules->ClearCalls();
    EXPECT_EQ(CountRulePages(front.get()), 3);
    const auto calls = rules->Calls();
    ASSERT_EQ(calls.size(), 3u);
    // The page number sits at offset 32 of the record that is passed. It runs on across spreads:
    // the third call, for the page of the second spread, carries 3.
    EXPECT_EQ(calls[0].RecordField<int32_t>(32), 1);  // pages count from 1
    EXPECT_EQ(calls[2].RecordField<int32_t>(32), 3);
    // No document counts as no rule pages, so a caller need not check for null first.
    EXPECT_EQ(CountRulePages(nullptr), 0);
}

TEST(PreparationWithRules, BuildingADocumentWithRulePagesIsAsked) {
    bustest::BusTestHost host({"OutsideRules"});
    Preparation::Arrange();
    {
        hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kLayout}};
        standin::ScriptedAnswer found;
        found.result = 0;
        // From here on the module finds a rule on every page asked about. The layout has one page,
        // so the count is 1.
        ASSERT_TRUE(bustest::BusTestHost::Control(IID_IRULESMODULE)->SetAnswer(2002, found));
        hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 2 } ])");
        EXPECT_EQ(SelectOutputFormat(kOutputBuildDocument, 0), 0);
        // The count is stored even though the answer No stops the run, since the question depends
        // on it.
        EXPECT_EQ(MergeState.rulePageCount, 1);
        EXPECT_EQ(MergeState.outputState, 0);
        const auto asked = hosttest::UIEvents(UIEvent::Kind::Alert);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, "0x1B9E00kCVBuildDocWithPageRulesWarning");  // no string tables in this host
        hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 1 } ])");
        EXPECT_EQ(SelectOutputFormat(kOutputBuildDocument, 0), 0);
        EXPECT_EQ(MergeState.outputState, 1);
        // A driver output asks nothing about rule pages.
        host::ui::Driver()->ClearEvents();
        EndOutputJob(OutputJobEnd::kCancelled);  // the job the last row left
        EndOutputJob(OutputJobEnd::kCancelled);
    MergeState.outputState = 0;
        // The module still finds the rule, so the missing question is due to the output type: rule
        // pages are asked about when a document is built, not for a driver.
        EXPECT_EQ(SelectOutputFormat(kOutputDriver, 11007), 0);
        EXPECT_EQ(MergeState.outputState, 1);
        EXPECT_TRUE(hosttest::UIEvents(UIEvent::Kind::Alert).empty());
    }
    Preparation::Restore();
}

// Encodes a link record that carries just the field name, as a Pascal string, and returns the new
// block. The name's length must fit the one length byte. The block stays null if the encoding
// stores none.
void* LinkTo(const char* field) {
    dbLinkRec link{};
    link.extractionRecord[0] = static_cast<uint8_t>(std::strlen(field));
    std::memcpy(link.extractionRecord + 1, field, link.extractionRecord[0]);
    void* block = nullptr;
    EncodeVarLinkRec(&link, &block, 0);
    return block;
}

TEST(ControlFrameCopies, DataTagsInTheFramesTextAreItsLinks) {
    hosttest::TestHost host{mergetest::LinkedCorvane()};
    host::ui::Driver()->SetReportStream(nullptr);
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}],
                   "items": [{"type": "frame", "content": "text", "bounds": [0, 0, 100, 100],
                              "text": {"paragraphs": [{"runs": [{"text": "Copies"}]}]}},
                             {"type": "frame", "content": "text", "bounds": [0, 200, 100, 300],
                              "text": {"paragraphs": [{"runs": [{"text": "Name Copies"}]}]}}]}]})"}};
    // The checks in here need a function that returns nothing, and a failure leaves this function
    // but not the test around it.
    auto tag = [&](int item, int32_t start, int32_t length, const char* field) {
        UIDRef story;
        GetStoryOfFrame(&story, doc.Item(item), 0, nullptr);
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
        ASSERT_TRUE(model);
        PMString keys[4];
        FillTagDataKeyNames(keys, 0);
        ASSERT_EQ(ApplyDataTagToText(model.get(), keys, LinkTo(field), start, length), 0);
    };
    tag(0, 0, 6, "Copies");
    tag(1, 0, 4, "Name");
    // The second tag starts at 5, after "Name" and the blank, so the frame holds two separate
    // links with a single blank between them.
    tag(1, 5, 6, "Copies");

    const ControlFrameContent one = ReadControlFrameContent(doc.Item(0));
    // The tag covers the whole word, so the text counts as the link and not as typed text.
    // Otherwise the frame would be refused for holding both.
    EXPECT_EQ(one.linkCount, 1);
    EXPECT_EQ(one.fieldName.GetUTF8String(), "Copies");
    EXPECT_TRUE(one.staticText.IsEmpty());
    int32_t copies = 0;
    int16_t mode = -1;
    PMString field;
    // The read gives the field's name and the mode. The number itself differs from record to
    // record and is not known yet.
    EXPECT_EQ(ReadControlFrameCopies(doc.Item(0), &copies, &field, &mode), 0);
    EXPECT_EQ(mode, kCopiesFromField);

    const ControlFrameContent two = ReadControlFrameContent(doc.Item(1));
    EXPECT_EQ(two.linkCount, 2);
    EXPECT_EQ(two.fieldName.GetUTF8String(), "Name");  // the first link's
    EXPECT_EQ(ReadControlFrameCopies(doc.Item(1), &copies, &field, &mode), 1);
    const auto alerts = hosttest::UIEvents(UIEvent::Kind::Alert);
    // One alert in all, so reading the first frame was silent and the second was refused once.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "The Number of Copies control box holds more than one variable link. Keep one link, or a number.");
}

TEST(ControlFrameCopies, EachUnreadableFrameHasItsMessage) {
    hosttest::TestHost host{mergetest::LinkedCorvane()};
    host::ui::Driver()->SetReportStream(nullptr);
    // The contents are built by hand, so the judging is tested without a document. Text such as
    // "3x" is refused as a whole and its leading 3 is not used, and an empty frame without a link
    // is refused with the same message.
    struct Case {
        int32_t links;
        const char* text;
        bool rule;
        int16_t result;
        // A refused frame leaves copies and mode at the 0 and -1 they had before the call. The
        // same holds for copies when a field supplies the number.
        int32_t copies;
        int16_t mode;
        const char* alert;
    } cases[] = {
        {2, "", false, 1, 0, -1,
         "The Number of Copies control box holds more than one variable link. Keep one link, or a number."},
        {1, "3", false, 1, 0, -1,
         "The Number of Copies control box holds both a variable link and text. Keep either the link or a number."},
        {0, "3", true, 1, 0, -1, "The Number of Copies control box carries a rule. Remove the rule and try again."},
        {0, "3x", false, 1, 0, -1, "The text of the Number of Copies control box is not a number."},
        {0, "", false, 1, 0, -1, "The text of the Number of Copies control box is not a number."},
        {0, "12", false, 0, 12, kCopiesFromNumber, nullptr},
        {1, "", false, 0, 0, kCopiesFromField, nullptr},
    };
    for (const Case& c : cases) {
        host::ui::Driver()->ClearEvents();
        ControlFrameContent content;
        content.linkCount = c.links;
        content.fieldName = PMString("Copies", PMString::kNoTranslate);
        content.staticText = PMString(c.text, PMString::kNoTranslate);
        content.hasRule = c.rule;
        int32_t copies = 0;
        int16_t mode = -1;
        PMString field;
        EXPECT_EQ(JudgeControlFrameCopies(content, &copies, &field, &mode), c.result) << c.text;
        EXPECT_EQ(copies, c.copies) << c.text;
        EXPECT_EQ(mode, c.mode) << c.text;
        const auto alerts = hosttest::UIEvents(UIEvent::Kind::Alert);
        if (c.alert) {
            ASSERT_EQ(alerts.size(), 1u) << c.text;
            EXPECT_EQ(alerts[0].text, c.alert);
        } else {
            EXPECT_TRUE(alerts.empty()) << c.text;
            if (c.mode == kCopiesFromField) {
                EXPECT_EQ(field.GetUTF8String(), "Copies");
            }
        }
    }
}

TEST(ControlFrameCopies, TheFramesOwnTextIsReadTrimmed) {
    hosttest::TestHost host{mergetest::LinkedCorvane()};
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}],
                   "items": [{"type": "frame", "content": "text", "bounds": [0, 0, 100, 100],
                              "text": {"paragraphs": [{"runs": [{"text": "  7 "}]}]}}]}]})"}};
    const ControlFrameContent content = ReadControlFrameContent(doc.Item(0));
    EXPECT_EQ(content.linkCount, 0);
    // The blanks around the number are removed while reading, so "  7 " passes the number check
    // and gives 7 copies.
    EXPECT_EQ(content.staticText.GetUTF8String(), "7");
    EXPECT_FALSE(content.hasRule);  // no rules module
    int32_t copies = 0;
    int16_t mode = -1;
    // The field name may be left out with a null pointer when the caller does not want it.
    EXPECT_EQ(ReadControlFrameCopies(doc.Item(0), &copies, nullptr, &mode), 0);
    EXPECT_EQ(copies, 7);
    EXPECT_EQ(ReadControlFrameCopies(UIDRef::gNull, &copies, nullptr, &mode), 0);  // no frame: nothing read
}

TEST(ControlFrameCopies, TheFramesOwnLinkNamesTheField) {
    hosttest::TestHost host{mergetest::LinkedCorvane()};
    host::ui::Driver()->SetReportStream(nullptr);
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}],
                   "items": [{"type": "frame", "content": "text", "bounds": [0, 0, 100, 100]},
                             {"type": "frame", "content": "text", "bounds": [0, 200, 100, 300],
                              "text": {"paragraphs": [{"runs": [{"text": "3"}]}]}}]}]})"}};
    // Both frames get the same link, attached to the frame itself and not to its text. Typed text
    // is then the one difference that matters: the first frame has none, the second holds "3".
    for (int i = 0; i < 2; ++i) {
        dbLinkRec link{};
        const char name[] = "\x06" "Copies";
        std::memcpy(link.extractionRecord, name, sizeof name);
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        // The two calls report success differently: encoding answers 0 and attaching answers 1.
        ASSERT_EQ(SetItemAttachedData(doc.Item(i), kItemLevel, kAttachedVarLink, block, GetPtrSize(block), 0), 1);
    }
    int32_t copies = -1;
    int16_t mode = -1;
    PMString field;
    EXPECT_EQ(ReadControlFrameCopies(doc.Item(0), &copies, &field, &mode), 0);
    EXPECT_EQ(mode, kCopiesFromField);
    EXPECT_EQ(field.GetUTF8String(), "Copies");
    // With a field the copies are left as they were, here the -1 set above. A caller has to look
    // at the mode before it uses the number.
    EXPECT_EQ(copies, -1);
    // A link and text: refused.
    EXPECT_EQ(ReadControlFrameCopies(doc.Item(1), &copies, &field, &mode), 1);
    const auto alerts = hosttest::UIEvents(UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text,
              "The Number of Copies control box holds both a variable link and text. Keep either the link or a number.");
}

}  // namespace
