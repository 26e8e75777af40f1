// The preflight report: its file in the three encodings, the end of a
// bus-started preflight, and dialog 299 in both modes.
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "IDialog.h"
#include "IListControlData.h"
#include "IPanelControlData.h"
#include "ReportsTestSupport.h"
#include "UIRecord.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/run/OutputTypes.h"
#include "engine/run/output/FileOutputJob.h"
#include "engine/run/output/OutputRun.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/OutputRunState.h"
#include "records/definitions/RecordDefinition.h"
#include "reports/linkreport/VarLinkReport.h"
#include "core/prefs/AppPrefs.h"
#include "reports/preflight/PreflightInfo.h"
#include "reports/preflight/PreflightReport.h"
#include "reports/preflight/PreflightRunSeam.h"
#include "ui/reports/PreflightReportDialog.h"
#include "ui/reports/ReportDialogIDs.h"

namespace {

using namespace reportstest;

PMString Plain(const std::string& utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }
// Expected texts are fetched through the same keys as the product's, so the tests hold in whatever
// language the strings are loaded.
std::string Shown(const char* key) { return PMString(key, PMString::kTranslateDuringCall).GetUTF8String(); }

// Binary mode keeps the line ends and the byte order mark as they are in the file. A file that
// cannot be opened gives an empty string, which then fails the caller's comparison.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    return read.str();
}

class PreflightReport : public ReportsHost {
protected:
    // Opens the asset use list that the Asset() helper adds to, so a test can start with its
    // assets at once.
    PreflightReport() { BeginAssetUseList(nullptr, 0); }
    ~PreflightReport() override {
        for (auto& record : links_) (void)record;
        // The two failure switches, the target document and the engine status are shared. They are
        // put back here and not only in the tests, because a failed assertion may leave a test
        // before its own reset.
        PreflightReportAllocationFails() = false;
        ReportFilePlacingFails() = false;
        MergeState.targetDocument = UIDRef();
        EngineStatus = 0;
    }
    const ExtractionRecord* Link(const char* name, int16_t type = 1) {
        links_.push_back(std::make_unique<ExtractionRecord>());
        ExtractionRecord* record = links_.back().get();
        std::memset(record, 0, sizeof *record);
        // The name is a length byte followed by the characters, without a closing zero: "Web"
        // becomes 3, 'W', 'e', 'b'. Names have to be short enough for the length byte and for the
        // record's field.
        record->name[0] = static_cast<uint8_t>(std::strlen(name));
        std::memcpy(record->name + 1, name, record->name[0]);
        record->type = type;
        return record;
    }
    // An asset (`path` empty: missing) and its uses by the named links.
    int32_t Asset(const std::string& data, const std::string& path, std::initializer_list<const char*> links,
                  const AssetLocation* location = nullptr) {
        int32_t index = -1;
        // AddAsset answers the asset's position through the last argument, and the uses below are
        // tied to the asset by that number. An asset therefore has to be added before its uses.
        AddAsset(Plain(data), Plain(path), 1, 0, location, &index);
        for (const char* name : links)
            AddAssetUse(Link(name), 1, reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(data.size()),
                        1, index, nullptr, 0);
        return index;
    }
    static std::string Header() {
        return Shown("0x1B9B00kVNCVPreFltRptWriteReportFileNameColumnTitleKeyy") + "\t" +
               Shown("0x1B9B00kVNCVPreFltRptWriteReportLinkStatusColumnTitleKey") + "\t" +
               Shown("0x1B9B00kVNCVPreFltRptWriteReportAdditionalInfoColumnTitleKey") + "\r\n";
    }
    // Each record has its own allocation, so the pointers given out by Link() stay valid while the
    // vector grows. The records live as long as the fixture, longer than the test body that uses
    // them.
    std::vector<std::unique_ptr<ExtractionRecord>> links_;
};

TEST_F(PreflightReport, RowsRepeatTheAssetForEachUseAndNameTheHttpAnswer) {
    EXPECT_EQ(PreflightReportText().GetUTF8String(), Header()) << "no uses: the header only";
    // Three uses give three equal rows, since the report has no column for the link's name.
    Asset("photo.jpg", "/pics/photo.jpg", {"A", "B", "C"});
    AssetLocation notFound;
    notFound.code = 404;
    notFound.message = Plain("HTTP STATUS: Error 404");
    Asset("http://example.com/x.png", "", {"Web"}, &notFound);
    // The tab inside the name has to become a space, or the row would have a fourth column.
    // Without a path and without a location the last column repeats the name.
    Asset("tab\there.pdf", "", {"D"});
    const std::string ok = Shown("0x1B9B00kVNCVPreFlightAssetStatusOKStringKey");
    const std::string missing = Shown("0x1B9B00kVNCVPreFltAssetStatusMissingStringKey");
    const std::string row = "photo.jpg\t" + ok + "\t/pics/photo.jpg\r\n";
    EXPECT_EQ(PreflightReportText().GetUTF8String(),
              Header() + row + row + row + "http://example.com/x.png\t" + missing +
                  "\thttp://example.com/x.png [HTTP STATUS: Error 404]\r\n" + "tab here.pdf\t" + missing +
                  "\ttab here.pdf\r\n");
}

TEST_F(PreflightReport, TheThreeEncodingsWriteTheirBytes) {
    Scratch scratch;
    // The name mixes three kinds of characters: e-acute takes two bytes in UTF-8, the euro sign
    // and the CJK character three each. In the code page the first two become the single bytes E9
    // and 80, and the third is lost as a question mark.
    Asset("Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD.jpg", "", {"A"});
    const std::string missing = Shown("0x1B9B00kVNCVPreFltAssetStatusMissingStringKey");
    const std::string utf8 = Header() + "Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD.jpg\t" + missing + "\tCaf\xC3\xA9 \xE2\x82\xAC " +
                             "\xE4\xB8\xAD.jpg\r\n";
    // The platform code page: e-acute and the euro sign have bytes there,
    // the CJK character does not and goes out as the converter writes it.
    const std::string platform = Header() + "Caf\xE9 \x80 ?.jpg\t" + missing + "\tCaf\xE9 \x80 ?.jpg\r\n";
    // Index 2 is the UTF-8 text with EF BB BF in front. Index 7 names no encoding and falls back
    // to the platform code page, so an unknown choice still writes a report.
    struct Case {
        int16_t index;
        std::string bytes;
    } cases[] = {{0, platform}, {1, utf8}, {2, "\xEF\xBB\xBF" + utf8}, {7, platform}};
    const fs::path path = scratch / "report.txt";
    for (const Case& c : cases) {
        // The cases share one path, so each write also has to replace the file of the case before
        // it. Appended or left-over bytes would make the comparison fail.
        EXPECT_EQ(WritePreflightReport(path.string(), 0, c.index), 0) << c.index;
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.index;
    }
}

TEST_F(PreflightReport, FailuresAnswerTheirCodesAndLeaveNoHalfFile) {
    Scratch scratch;
    Asset("a.jpg", "/a.jpg", {"A"});
    const fs::path path = scratch / "report.txt";
    // The earlier report is what the failures below must not harm. It is compared only after the
    // last of them, so one check covers the failed placing and both failed allocations.
    std::ofstream(path) << "old";
    // The folder "none" does not exist, so the file cannot even be created. This has its own code,
    // different from the failure to put a finished file in its place.
    EXPECT_EQ(WritePreflightReport((scratch / "none" / "r.txt").string(), 0, 0), kReportFileCreateFailed);
    ReportFilePlacingFails() = true;
    EXPECT_EQ(WritePreflightReport(path.string(), 0, 1), kReportFileOpenFailed);
    ReportFilePlacingFails() = false;
    PreflightReportAllocationFails() = true;
    EXPECT_EQ(WritePreflightReport(path.string(), 0, 1), -1);
    EXPECT_EQ(WritePreflightReport(path.string(), 0, 2), -1);
    PreflightReportAllocationFails() = false;
    EXPECT_EQ(ReadBytes(path), "old");
    // Counts the entries of the folder. One entry means that only report.txt is there and that a
    // failed write has removed whatever it had begun.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), {}), 1) << "no temporary file left";
    // An incoming status is answered as it came.
    EXPECT_EQ(WritePreflightReport(path.string(), 9, 0), 9);
}

TEST_F(PreflightReport, SavingOffersTheEncodingsAndCancelKeepsTheStatus) {
    Scratch scratch;
    Asset("a.jpg", "/a.jpg", {"A"});
    const fs::path path = scratch / "saved.txt";
    // The filter number counts from 0 and becomes the encoding index: 2 is the third filter,
    // "UTF-8 BOM (.txt)", which is why the saved file starts with EF BB BF. Reordering the filters
    // would change the encoding that is written.
    hosttest::LoadUIScript(R"([ { "choose": "save", "file": ")" + path.string() + R"(", "filter": 2 },
                               { "choose": "save", "cancel": true } ])");
    uint8_t saved = 0;
    EXPECT_EQ(SavePreflightReport(&saved, 0), 0);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(ReadBytes(path).substr(0, 3), "\xEF\xBB\xBF");
    const auto choosers = Events(host::ui::UIEvent::Kind::Chooser);
    ASSERT_FALSE(choosers.empty());
    EXPECT_EQ(choosers[0].filters, (std::vector<std::string>{"ASCII (.txt)", "UTF-8 (.txt)", "UTF-8 BOM (.txt)"}));
    // A cancelled save is not an error: the incoming 12 comes back unchanged. `saved` still holds
    // 1 from the first call, so the 0 shows that it is written on cancel too.
    EXPECT_EQ(SavePreflightReport(&saved, 12), 12);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(PreflightReport, ABusStartedPreflightWritesTheReportAtItsEnd) {
    Scratch scratch;
    Asset("a.jpg", "/a.jpg", {"A"});
    ASSERT_NE(FileJobHooks().writeReport, nullptr) << "installed at start-up";
    const fs::path path = scratch / "bus.txt";
    std::ofstream(path) << "an older report";
    // Starts from empty settings so that the report path is the only thing the end of the job has
    // to act on.
    FileJobSettings() = FileOutputJobSettings{};
    FileJobSettings().reportPath = Plain(path.string());
    EXPECT_EQ(FinishFileOutputJob(), 0);
    EXPECT_EQ(ReadBytes(path), PreflightReportText().GetPlatformString()) << "index 0, the old file replaced";
    // The path is used up by the job. If it stayed, the next job to finish would write a report
    // nobody had asked for.
    EXPECT_TRUE(FileJobSettings().reportPath.IsEmpty());
}

// ---- dialog 299 ---------------------------------------------------------------

class PreflightDialog : public PreflightReport {
protected:
    ~PreflightDialog() override { PreflightReportMode = 0; }
    InterfacePtr<IDialog> Open(uint8_t mode) {
        // The mode is shared state that decides which buttons the dialog shows, so it is set
        // before the dialog opens. The dialog is modeless, which lets the test look into it and
        // press its buttons while it is up.
        PreflightReportMode = mode;
        return InterfacePtr<IDialog>(
            OpenPluginDialogAt(kPreflightReportDialogRsrcID, IDialog::kModeless, -1, -1, 0));
    }
    static InterfacePtr<IPanelControlData> Panel(IDialog* dialog) {
        return InterfacePtr<IPanelControlData>(dialog, IID_IPANELCONTROLDATA);
    }
    // What the user reads in a widget (a key shown translated).
    static std::string Text(IDialog* dialog, WidgetID id) { return Shown(GetWidgetText(Panel(dialog), id).GetUTF8String().c_str()); }
    static std::string Cell(IDialog* dialog, int32_t index, WidgetID widget) {
        auto elements = QueryWidgetData<IListControlData>(Panel(dialog), kPreflightList);
        if (!elements || index >= elements->Length()) return "<none>";
        InterfacePtr<IPanelControlData> cells(elements->GetElement(index), IID_IPANELCONTROLDATA);
        return GetWidgetText(cells, widget).GetUTF8String();
    }
    static void Perform(IDialog* dialog, const std::string& actions) { PerformOnDialog(dialog, 299, actions); }
    static PMRect Frame(IDialog* dialog, WidgetID id) {
        PMRect frame;
        GetWidgetFrame(Panel(dialog), id, &frame);
        return frame;
    }
};

TEST_F(PreflightDialog, EachModeShowsItsButtons) {
    const std::string none = Shown("0x1B9D00kVNCVVarLnkRptNoneTextKey");
    // These checks are the same in both modes with no assets: both counters show the word for
    // none, the details are empty, and the verify button 0x1DB447 is disabled because there is
    // nothing to verify.
    const std::string checks = R"({ "check": "0x1B9DE8", "text": ")" + none + R"(" },
        { "check": "0x1B9DEA", "text": ")" + none + R"(" }, { "check": "0x1B9EE4", "text": "" },
        { "check": "0x1DB447", "enabled": false })";
    {
        InterfacePtr<IDialog> dialog = Open(1);
        ASSERT_TRUE(dialog);
        Perform(dialog, checks + R"(, { "check": "kOKButtonWidgetID", "text": "Continue" },
            { "check": "kCancelButtonWidgetID", "visible": true }, { "check": "0x1B9EDC", "visible": false },
            { "check": "0x1B9EED", "visible": false })");
        // The verify button's place depends on the mode. In report mode below it sits 98 further
        // right, from 390 to 488 and from 478 to 576, with its width of 88 and its height
        // unchanged.
        EXPECT_EQ(Frame(dialog, kPreflightVerifyButton), PMRect(390, 307, 478, 327));
        Perform(dialog, R"({ "press": "kCancelButtonWidgetID" })");
    }
    {
        InterfacePtr<IDialog> dialog = Open(0);
        ASSERT_TRUE(dialog);
        Perform(dialog, checks + R"(, { "check": "kOKButtonWidgetID", "text": "OK" },
            { "check": "kCancelButtonWidgetID", "visible": false }, { "check": "0x1B9EDC", "visible": true },
            { "check": "0x1B9EDC", "enabled": false }, { "check": "0x1B9EED", "enabled": false })");
        EXPECT_EQ(Frame(dialog, kPreflightVerifyButton), PMRect(488, 307, 576, 327));
        // This mode hides Cancel, so the dialog is closed with OK. Each dialog is closed and
        // released within its own block before the next step.
        Perform(dialog, R"({ "press": "kOKButtonWidgetID" })");
    }
}

TEST_F(PreflightDialog, RowsCountersAndTheFileColumn) {
    Scratch scratch;
    // The picture exists but is cut short. It therefore counts as found when the dialog opens, and
    // only the verify button, which looks into the file, turns it into a damaged one.
    const fs::path bad = scratch / "bad.png";
    fs::copy_file(fs::path(REPORTS_FIXTURE_DIR) / "truncated.png", bad);
    Asset("bad.png", bad.string(), {"A", "B"});
    AssetLocation tested;
    // The location makes this an address that was already tested with answer 200. Such a row shows
    // the OK status with a star, although the asset has no path.
    tested.code = 200;
    tested.message = Plain("HTTP STATUS: OK");
    Asset("https://example.com/y.png", "", {"Web"}, &tested);
    InterfacePtr<IDialog> dialog = Open(0);
    ASSERT_TRUE(dialog);
    // Three rows from two assets: bad.png is used twice, the address once. The asset count in
    // brackets appears only when it differs from the row count; with one row and one asset the
    // dialog further down shows just "1".
    EXPECT_EQ(Text(dialog, kPreflightRowCountText), "3 [2]");
    EXPECT_EQ(Text(dialog, kPreflightProblemCountText), Shown("0x1B9D00kVNCVVarLnkRptNoneTextKey"))
        << "a tested HTTP asset is no problem";
    EXPECT_EQ(Text(dialog, kPreflightFileColumnTitle),
              Shown("0x1B9D00kVNCVPreFltRptFileNameColumnFileNameAndURLTitleKey"));
    EXPECT_EQ(Cell(dialog, 0, kPreflightFileText), "bad.png");
    EXPECT_EQ(Cell(dialog, 1, kPreflightLinkNameText), "B");
    EXPECT_EQ(Cell(dialog, 2, kPreflightFileText), "https://example.com/y.png");
    EXPECT_EQ(Cell(dialog, 2, kPreflightStatusText), Shown("0x1B9B00kVNCVPreFlightAssetStatusOKStringKey") + "*");
    EXPECT_EQ(Text(dialog, kPreflightDetailsText), bad.string()) << "the first row is selected";
    Perform(dialog, R"({ "set": "0x1B9EE1", "select": 2 })");
    EXPECT_EQ(Text(dialog, kPreflightDetailsText), "https://example.com/y.png [HTTP STATUS: OK]");

    Perform(dialog, R"({ "press": "0x1DB447" })");  // verify
    EXPECT_EQ(Cell(dialog, 0, kPreflightStatusText), Shown("0x1B9B00kVNCVPreFlightAssetStatusDamagedStringKey"));
    // Problems are counted by row and not by asset: the single damaged file has two uses and gives
    // 2. The tested address stays out of the count.
    EXPECT_EQ(Text(dialog, kPreflightProblemCountText), "2");
    Perform(dialog, R"({ "press": "kOKButtonWidgetID" })");

    // The old assets have to go before the list is ended and begun again, so the second dialog
    // shows one address alone. It has no test result this time and so counts as a problem, and
    // without files the column title speaks of URLs only.
    ClearAssetList();
    EndAssetUseList(0);
    BeginAssetUseList(nullptr, 0);
    Asset("https://example.com/z.png", "", {"Web"});
    InterfacePtr<IDialog> urls = Open(1);
    ASSERT_TRUE(urls);
    EXPECT_EQ(Text(urls, kPreflightFileColumnTitle), Shown("0x1B9D00kVNCVPreFltRptFileNameColumnURLTitleKey"));
    EXPECT_EQ(Text(urls, kPreflightRowCountText), "1");
    EXPECT_EQ(Text(urls, kPreflightProblemCountText), "1");
    Perform(urls, R"({ "press": "kCancelButtonWidgetID" })");
}

TEST_F(PreflightDialog, ContinueStoresTheRecordAndCancelDoesNot) {
    hosttest::DocumentFixture target(1);
    Asset("a.jpg", "/a.jpg", {"A"});
    MergeState.targetDocument = target.Doc();
    UIDRef document = target.Doc();
    // One step for each opening, in order: the first dialog is cancelled, the second continued.
    // Cancel comes first because the document must still be without a record when that is checked.
    hosttest::LoadUIScript(R"([ { "dialog": 299, "do": [ { "press": "kCancelButtonWidgetID" } ] },
                               { "dialog": 299, "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    // The answer is 1 for Cancel and 0 for Continue, so a caller can use it directly as its
    // cancelled flag.
    EXPECT_EQ(OpenPreflightReportDialog(1), 1);
    PMString stored;
    ReadItemInfoText(&document, &stored);
    EXPECT_TRUE(stored.IsEmpty()) << "Cancel stores nothing";
    EXPECT_EQ(OpenPreflightReportDialog(1), 0);
    ReadItemInfoText(&document, &stored);
    PMString expected;
    // The expected text is built from the asset list after the dialog has closed, which works
    // because the dialog leaves the list as it was. Flag 0 is the form written from the run's own
    // assets.
    WritePreflightInfo(&expected, 0, nullptr);
    EXPECT_FALSE(stored.IsEmpty());
    EXPECT_EQ(stored.GetUTF8String(), expected.GetUTF8String());
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(PreflightDialog, InReportModeOkAndCancelBothEndTheRun) {
    ASSERT_NE(RunHooks().preflightReport, nullptr) << "installed at start-up";
    for (const char* key : {R"({ "press": "kOKButtonWidgetID" })", R"({ "key": "escape" })"}) {
        // The first round leaves this at 1. Without the reset the Escape round would pass even if
        // the key did nothing.
        OutputRun().outputRunStopped = 0;
        hosttest::LoadUIScript(std::string(R"([ { "dialog": 299, "do": [ )") + key + " ] } ]");
        RunHooks().preflightReport();
        EXPECT_EQ(OutputRun().outputRunStopped, 1) << key;
        EXPECT_EQ(PreflightReportMode, 0);
    }
    EXPECT_EQ(Unexpected(), "");
}

}  // namespace

namespace {

// The preflight check's Continue: the preflight run over the document, to
// its end inside the call, ending in dialog 299 in preflight mode.
TEST_F(PreflightDialog, ThePreflightChecksContinueRunsThePreflightIntoTheDialog) {
    ASSERT_NE(PreflightRun().runPreflightReport, nullptr) << "installed at start-up";
    hosttest::DocumentFixture doc(1);
    // The preflight changes the output type for its run. The value is kept here to show that it is
    // put back after Cancel as well as after Continue.
    const int32_t keptType = AppPrefs().outputTypeCode;
    MergeState.outputState = 0;
    for (const char* button : {"kCancelButtonWidgetID", "kOKButtonWidgetID"}) {
        hosttest::LoadUIScript(std::string(R"([ { "dialog": 299, "do": [
            { "check": "kOKButtonWidgetID", "text": "Continue" }, { "press": ")") + button + R"(" } ] } ])");
        // The call returns only when the run is over, with the script answering the dialog
        // meanwhile. One document serves both rounds, so the second round also shows that a
        // cancelled run does not block the next.
        const uint8_t cancelled = RunPreflightReport(doc.Doc(), 1, 1, PMString(), PMString());
        EXPECT_EQ(cancelled, std::string(button) == "kCancelButtonWidgetID" ? 1 : 0) << button;
        EXPECT_EQ(Unexpected(), "") << button;
        // An empty Unexpected() only rules out dialogs that were not in the script. This check
        // proves that the scripted one did appear.
        EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u) << button;
        EXPECT_EQ(MergeState.outputState, 0);
        EXPECT_TRUE(MergeState.targetDocument.IsNil());
        EXPECT_EQ(AppPrefs().outputTypeCode, keptType);
        // The run must also close its asset use list and empty the asset list, or the next run
        // would begin with old entries.
        EXPECT_EQ(IsAssetUseListActive(), 0);
        EXPECT_EQ(AssetCount(), 0);
    }
}

}  // namespace

namespace {

// A preflight output run started from the user interface ends in dialog
// 299 in report mode, whose OK ends the run.
TEST_F(PreflightDialog, APreflightRunFromTheUserInterfaceEndsInTheReportDialog) {
    hosttest::DocumentFixture doc(1);
    const int32_t keptType = AppPrefs().outputTypeCode;
    AppPrefs().outputTypeCode = kOutputPreflight;
    MergeState.targetDocument = doc.Doc();
    MergeState.rangeFirst = MergeState.rangeLast = 1;
    // State 1 marks an output as under way, so it is set last, after the type, the document and
    // the range that the steps work from.
    MergeState.outputState = 1;
    hosttest::LoadUIScript(R"([ { "dialog": 299, "do": [ { "check": "kOKButtonWidgetID", "text": "OK" },
        { "check": "kCancelButtonWidgetID", "visible": false }, { "check": "0x1B9EDC", "visible": true },
        { "press": "kOKButtonWidgetID" } ] } ])");
    // The run advances a step at a time until its state returns to 0. The limit of four steps
    // makes a run that never ends fail in the check below instead of hanging the test.
    for (int step = 0; step < 4 && MergeState.outputState != 0; ++step) RunOutputSteps(0);
    // Restored before the checks, so that the preflight type does not stay in the preferences for
    // later tests.
    AppPrefs().outputTypeCode = keptType;
    EXPECT_EQ(MergeState.outputState, 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u);
    EXPECT_EQ(PreflightReportMode, 0);
}

}  // namespace
