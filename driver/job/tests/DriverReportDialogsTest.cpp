// The report dialogs every format shares (OptPS, FatPS, PPML and PDF), the
// driver's main dialog, the PDF dialog's printer popup, and each build's
// report step as the loaded plug-ins run it: driven by UI scripts as a user
// would answer them.
#include <cstring>
#include <fstream>
#include <sstream>

#include "BusTestSupport.h"
#include "DriverReportText.h"
#include "IDialogController.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "IHostClipboard.h"
#include "IIdleTask.h"
#include "IPanelSwitcher.h"
#include "IStringListControlData.h"
#include "JobTestSupport.h"
#include "LoadedBuildJob.h"
#include "MainDialog.h"
#include "PDFReportDialog.h"
#include "PDFSettingsFields.h"
#include "PDFSetupDialog.h"
#include "PrinterBackend.h"
#include "ReportDialogs.h"
#include "UIRecord.h"
#include "bus/IModuleInterface.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"

using jobtest::JobTest;
namespace fs = std::filesystem;

namespace {

// The digits are uppercase behind a lowercase 0x, as in the IDs written out in the scripts:
// 0x183700 + 0x49 gives "0x183749".
std::string Hex(uint32_t value) {
    std::ostringstream s;
    s << "0x" << std::hex << std::uppercase << value;
    return s.str();
}
// An ID of the build under test, made from its prefix and an offset. Offset 0 gives the bare
// prefix, which the scripts use as the plug-in's ID.
std::string Own(uint32_t offset) { return Hex(kDriverBuild.prefix + offset); }

// The key test compares the result with the key itself and takes an equal string as a missing
// text.
std::string Translated(const char* key) { return PMString(key, PMString::kTranslateDuringCall).GetUTF8String(); }

// Empty when there is no clipboard or it holds no Unicode text. The bytes are taken over one for
// one, without conversion, so they can be compared directly with a saved file's content.
std::string Clipboard() {
    InterfacePtr<IHostClipboard> clipboard(GetExecutionContextSession(), IID_IHOSTCLIPBOARD);
    std::vector<uint8_t> bytes;
    if (!clipboard || !clipboard->GetFlavor(kUnicodeTextExternalFlavor, &bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

// Opened as binary so that the line ends arrive as they were written. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each line ends in a lone "\r", while the tests search the reports for "Record 50\r\n", so a
// match also shows that the report turned the line end into CR LF.
std::string Errors(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "\tRecord " + std::to_string(i) + "\r";
    return text;
}

// One report format with the dialog number and the file name it must use. The table holds the
// accessor and not the format, so no format is fetched before a test asks for it. The tests run
// all four formats in the one build under test, with that build's prefix.
struct FormatCase {
    const char* name;
    const ReportDialogFormat& (*format)();
    int32_t view;
    const char* defaultName;
};

const FormatCase kFormats[] = {
    {"OptPS", OptPSReportFormat, 263, "PostScript Report.txt"},
    {"FatPS", FatPSReportFormat, 254, "FatPS Report.txt"},
    {"PPML", PPMLReportFormat, 257, "PPML Report.txt"},
    {"PDF", PDFReportFormat, 261, "PDF Report.txt"},
};

// A dialog step for view `view` of this build.
std::string ReportStep(int32_t view, const ReportDialogFormat& f, const std::vector<std::string>& presses,
                       bool ok = true) {
    // "copy" presses the copy button and any other word the save button. Every press ends with a
    // comma, which is valid because a closing step, OK or Escape, follows in either case.
    std::string s = R"({ "dialog": )" + std::to_string(view) + R"(, "plugin": ")" + Own(0) + R"(", "do": [ )";
    for (const std::string& p : presses) s += R"({ "press": ")" + Own(p == "copy" ? f.copyButton : f.saveButton) + R"(" }, )";
    s += ok ? R"({ "press": "kOKButtonWidgetID" } ] })" : R"({ "key": "escape" } ] })";
    return s;
}

class ReportDialogs : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        // The UI driver is shared by the tests of the process, so events left by an earlier test
        // would otherwise count in this one's checks.
        host::ui::Driver()->ClearEvents();
    }
};

}  // namespace

// Every key of every format's report has its text in each build's table.
TEST_F(ReportDialogs, EveryFormatsKeysHaveTheirTexts) {
    for (const FormatCase& c : kFormats) {
        const ReportKeys& k = c.format().keys();
        for (const char* key : {k.outputTimeTitle, k.cancelled, k.errorsTitle, k.noErrors, k.moreErrors,
                                k.warningsTitle, k.noWarnings, k.moreWarnings, k.filesDiskTitle, k.filesPrinterTitle,
                                k.noFiles, k.fileCancelled, k.defaultName})
            EXPECT_NE(Translated(key), key) << c.name;
    }
}

// The dialog shows the first 50 lines of a list and the more-errors line,
// and closing it with OK or Cancel ends the job.
TEST_F(ReportDialogs, EachFormatShowsFiftyLinesAndEndsTheJobEitherWay) {
    Work().recordProblems = Errors(60);
    for (const FormatCase& c : kFormats) {
        for (bool ok : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (ok ? " OK" : " Cancel"));
            // Set again for each run: the run before left 44 here, and the check below would pass
            // on that old value.
            Driver().jobState = 41;
            // The text belongs to the format and outlives its dialog, as the checks after the
            // close show. It is cleared so that a run cannot pass on the text of the one before.
            c.format().text().clear();
            hosttest::LoadUIScript("[ " + ReportStep(c.view, c.format(), {}, ok) + " ]");
            RunReportDialog(c.format());
            EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
            EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u);
            EXPECT_EQ(Driver().jobState, 44);
            const std::string& shown = c.format().text();
            EXPECT_NE(shown.find("Record 50\r\n"), std::string::npos);
            EXPECT_EQ(shown.find("Record 51\r\n"), std::string::npos);
            EXPECT_NE(shown.find(Translated(c.format().keys().moreErrors)), std::string::npos);
        }
    }
}

// The scroll bar follows the text view: its range is the text's lines less
// the 24 the view shows; when the text changes the dialog re-applies the
// bar's value, which stays inside the new range, and the view stands at it.
TEST_F(ReportDialogs, TheScrollBarKeepsItsValueInsideTheRangeAsTheTextChanges) {
    auto lines = [](int n) {
        std::string text;
        // The doubled backslashes put the two escapes, not real line ends, into the script, since
        // a JSON string may not contain raw control characters.
        for (int i = 1; i <= n; ++i) text += "Line " + std::to_string(i) + "\\r\\n";
        return text;
    };
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        const ReportDialogFormat& f = c.format();
        Driver().jobState = 41;
        f.text().clear();
        auto set = [&](int n) { return R"({ "set": ")" + Own(f.textView) + R"(", "text": ")" + lines(n) + R"(" }, )"; };
        // Checks the bar and the text view together, as both must stand at the same line.
        auto check = [&](int value) {
            return R"({ "check": ")" + Own(f.scrollBar) + R"(", "value": )" + std::to_string(value) + R"( }, )" +
                   R"({ "check": ")" + Own(f.textView) + R"(", "value": )" + std::to_string(value) + R"( }, )";
        };
        // With 100 lines the range ends at 76, so 70 stands. Cutting the text to 40 lines ends it
        // at 16 and pulls the value down. Growing to 200 lines widens the range to 176 but leaves
        // the value at 16, and the 500 set last is cut to 176.
        hosttest::LoadUIScript(R"([ { "dialog": )" + std::to_string(c.view) + R"(, "plugin": ")" + Own(0) +
                               R"(", "do": [ )" + set(100) + R"({ "set": ")" + Own(f.scrollBar) +
                               R"(", "value": 70 }, )" + check(70) + set(40) + check(16) + set(200) + check(16) +
                               R"({ "set": ")" + Own(f.scrollBar) + R"(", "value": 500 }, )" + check(176) +
                               R"({ "press": "kOKButtonWidgetID" } ] } ])");
        RunReportDialog(f);
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u);
    }
}

// The files title: the PostScript formats follow the output-to-disk flag,
// PPML its delivery ("Send to Specified Printer" is 3).
TEST_F(ReportDialogs, TheFilesTitleFollowsTheFormatsDelivery) {
    constexpr std::size_t kPPMLDelivery = 3228;
    // In rows 1 to 4 the PPML delivery says the opposite of the disk flag. In row 7 the flag is 0,
    // which means the printer to the PostScript formats, but delivery 2 is not the printer. A
    // format that read the other's setting would fail there.
    struct Case {
        int row;
        const ReportDialogFormat& (*format)();
        uint8_t toDisk;
        int32_t ppmlDelivery;
        bool printer;
    } cases[] = {
        {1, OptPSReportFormat, 1, 3, false}, {2, OptPSReportFormat, 0, 1, true}, {3, FatPSReportFormat, 1, 3, false},
        {4, FatPSReportFormat, 0, 1, true},  {5, PPMLReportFormat, 0, 3, true},  {6, PPMLReportFormat, 1, 1, false},
        {7, PPMLReportFormat, 0, 2, false},
    };
    for (const Case& c : cases) {
        DriverPrefs().opsOutputToDisk = c.toDisk;
        SetPrefsInt(DriverPrefs(), kPPMLDelivery, c.ppmlDelivery);
        const std::string text = WholeJobReport(c.format());
        // Both titles are looked for in each row, so a report that has both of them or neither
        // fails.
        EXPECT_EQ(text.find("sent to the printer") != std::string::npos, c.printer) << "row " << c.row;
        EXPECT_EQ(text.find("files written") != std::string::npos, !c.printer) << "row " << c.row;
    }
}

// Copy takes the text shown; a save writes the whole report (the cancelled
// notice after the output time and at the end), after which copy takes the
// text saved; a save that cannot be written is an error and leaves nothing.
TEST_F(ReportDialogs, CopyAndSaveOfEachFormat) {
    Work().recordProblems = Errors(60);
    Driver().job.cancel = 1;
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        const ReportDialogFormat& f = c.format();
        // This run only copies, so the clipboard must hold the dialog's shortened text with 50 of
        // the 60 lines.
        hosttest::LoadUIScript("[ " + ReportStep(c.view, f, {"copy"}) + " ]");
        RunReportDialog(f);
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        std::string copied = Clipboard();
        EXPECT_NE(copied.find("Record 50\r\n"), std::string::npos);
        EXPECT_EQ(copied.find("Record 51\r\n"), std::string::npos);

        // Drops the first run's events, so that the first chooser found below belongs to this run.
        host::ui::Driver()->ClearEvents();
        const fs::path report = folder / (std::string(c.name) + ".txt");
        // The answers follow the order of the presses. The first save gets a path that can be
        // written, and the copy opens nothing. The second save gets a path in a folder that does
        // not exist and must raise the alert. Escape then closes the dialog.
        hosttest::LoadUIScript("[ " + ReportStep(c.view, f, {"save", "copy", "save"}, false) + R"(,
            { "choose": "save", "file": ")" + report.string() + R"(" },
            { "choose": "save", "file": ")" + (folder / "missing" / "r.txt").string() + R"(" },
            { "alert": { "contains": "could not be written", "kind": "error" }, "press": 1 } ])");
        RunReportDialog(f);
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u);
        EXPECT_EQ(Driver().jobState, 44);
        // The chooser starts from the format's own file name.
        const auto choosers = hosttest::UIEvents(host::ui::UIEvent::Kind::Chooser);
        ASSERT_FALSE(choosers.empty());
        EXPECT_EQ(fs::path(choosers[0].defaultName).filename().string(), c.defaultName);

        const std::string saved = ReadFile(report);
        const std::string notice = Translated(f.keys().fileCancelled);
        EXPECT_NE(saved.find("Record 60\r\n"), std::string::npos);
        // The file holds all 60 lines, so the line that announces more errors must not be in it.
        EXPECT_EQ(saved.find(Translated(f.keys().moreErrors)), std::string::npos);
        // A missing notice fails here too, because npos is the largest possible position.
        EXPECT_LT(saved.find(notice), saved.find(Translated(f.keys().errorsTitle)));
        // Without this check a text shorter than the notice would make the subtraction below wrap
        // around, and substr would throw.
        ASSERT_GE(saved.size(), notice.size());
        EXPECT_EQ(saved.substr(saved.size() - notice.size()), notice);
        // The copy was pressed between the two saves, so the clipboard must match the whole saved
        // report and not the 50 lines copied in the first run. The failed save after it must leave
        // the clipboard alone.
        EXPECT_EQ(Clipboard(), saved);
        EXPECT_FALSE(fs::exists(folder / "missing"));
    }
}

// The first save starts in the job document's folder, later ones in the
// folder last chosen, whichever format saves.
TEST_F(ReportDialogs, TheFirstSaveStartsInTheDocumentsFolderLaterOnesInTheLastChosen) {
    const fs::path docFolder = folder / "documents";
    const fs::path chosen = folder / "reports";
    fs::create_directories(docFolder);
    fs::create_directories(chosen);
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    ASSERT_TRUE(utils);
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc->Doc()));
    ASSERT_TRUE(handler);
    // Gives the document a path on disk, from which the first save takes its starting folder.
    ASSERT_EQ(handler->SaveAs(doc->Doc(), IDFile((docFolder / "Mailing.indd").string()), 0), 0);
    Driver().job.record = Record();
    // The folder is shared by all formats and may still hold the choice of an earlier test. Empty
    // means that nothing was chosen yet.
    ReportFolder().clear();
    const ReportDialogFormat& ppml = PPMLReportFormat();
    const ReportDialogFormat& ops = OptPSReportFormat();
    // A cancelled first save has started from the document's folder.
    hosttest::LoadUIScript("[ " + ReportStep(263, ops, {"save"}) + R"(, { "choose": "save", "cancel": true } ])");
    RunReportDialog(ops);
    // The expected path is resolved with canonical, since the test folder may be reached through a
    // symbolic link, and it carries a closing slash. The chosen folder further down is compared as
    // it stands in the chooser's answer.
    EXPECT_EQ(ReportFolder(), fs::canonical(docFolder).string() + "/");
    hosttest::LoadUIScript("[ " + ReportStep(257, ppml, {"save"}) + R"(,
        { "choose": "save", "file": ")" + (chosen / "first.txt").string() + R"(" } ])");
    RunReportDialog(ppml);
    EXPECT_EQ(ReportFolder(), chosen.string() + "/");
    // Back to the first format, and cancelled again: the folder chosen in the other format must
    // still be there, not the document's.
    hosttest::LoadUIScript("[ " + ReportStep(263, ops, {"save"}) + R"(, { "choose": "save", "cancel": true } ])");
    RunReportDialog(ops);
    EXPECT_EQ(ReportFolder(), chosen.string() + "/");
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u);
    EXPECT_TRUE(fs::exists(chosen / "first.txt"));
}

// A PPML job that shows no dialogs logs its whole report, ended like a
// saved file.
TEST_F(ReportDialogs, AnAutomatedPPMLReportGoesWholeToTheJobLog) {
    Work().recordProblems = Errors(60);
    Driver().job.cancel = 1;
    const drivertest::MergeJobLog log(hosttest::TestHome::Current() / "merge-job.log");
    LogJobReport(PPMLReportFormat());
    // The report must arrive as one message, not as one message for each line.
    ASSERT_EQ(merge.logged.size(), 1u);
    const std::string& text = merge.logged[0];
    // The merge plug-in wrote it into its job log as it came.
    EXPECT_NE(log.Text().find(text), std::string::npos) << log.Text();
    EXPECT_NE(text.find("Record 60\r\n"), std::string::npos);
    EXPECT_EQ(text.find("More errors"), std::string::npos);
    // 25 is the length of the sentence compared, so nothing may follow it, not even a line end.
    EXPECT_EQ(text.substr(text.size() - 25), "The output was cancelled.");
    // No dialog closes in this case, so logging the report must itself bring the job to its last
    // state.
    EXPECT_EQ(Driver().jobState, 44);
}

// The main dialog.

namespace {

// Makes the main dialog and fills its fields without running it, so that a test can call the
// controller's methods one by one. The controller stays null if any step of the creation fails,
// which is why the tests assert it before use. The dialog is let go when the object leaves its
// block.
struct MadeMainDialog {
    InterfacePtr<IDialog> dialog;
    InterfacePtr<IDialogController> controller;
    MadeMainDialog() {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        dialog.reset(mgr ? mgr->CreateNewDialogFromCreator(ClassID{kDriverBuild.prefix + maindlg::kCreatorClass})
                         : nullptr);
        controller.reset(
            static_cast<IDialogController*>(dialog ? dialog->QueryInterface(IID_IDIALOGCONTROLLER) : nullptr));
        if (controller) controller->InitializeDialogFields();
    }
};

}  // namespace

TEST_F(ReportDialogs, TheMainDialogShowsItsTwoPanelsAndOkSavesCancelDoesNot) {
    // Cancel must end the job with state 0 and write no file. OK must go on to state 5, the job's
    // set-up, and store the preferences.
    struct Case {
        int row;
        bool ok;
        int32_t state;
        bool saved;
    } cases[] = {{1, false, 0, false}, {2, true, 5, true}};
    for (const Case& c : cases) {
        // Removed before each row, so that a file found afterwards was written by this row's
        // dialog.
        fs::remove(DriverPrefsPath());
        // State 2 is the one in which a job opens its set-up dialog and stays while it is open, so
        // either way of closing has to change it.
        Driver().jobState = 2;
        host::ui::Driver()->ClearEvents();
        // The dialog must open on the panel with widget 0x03E, and entry 1 of the switch must
        // bring up the one with 0x03F. The closing action is the only part in which the two rows
        // differ.
        hosttest::LoadUIScript(R"([ { "dialog": 250, "plugin": ")" + Own(0) + R"(", "do": [
            { "check": ")" + Own(0x03E) + R"(", "visible": true },
            { "set": ")" + Own(maindlg::kSwitch) + R"(", "select": 1 },
            { "check": ")" + Own(0x03F) + R"(", "visible": true },
            { )" + (c.ok ? R"("press": "kOKButtonWidgetID")" : R"("key": "escape")") + " } ] } ]");
        // The answer is true after Cancel as well, so it does not tell how the dialog was closed;
        // the job state does.
        EXPECT_TRUE(RunMainDialog(maindlg::kFatPSPanel)) << "row " << c.row;
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "") << "row " << c.row;
        EXPECT_EQ(host::ui::Driver()->RemainingSteps(), 0u) << "row " << c.row;
        EXPECT_EQ(Driver().jobState, c.state) << "row " << c.row;
        EXPECT_EQ(fs::exists(DriverPrefsPath()), c.saved) << "row " << c.row;
        EXPECT_EQ(MainDialogWorkingCopy(), nullptr) << "row " << c.row;
    }
}

TEST_F(ReportDialogs, TheMainDialogCopiesTheLiveBlockAndOnlyOkWritesItBack) {
    // Differs from the 9 that the test writes into the working copy, so the live block shows which
    // of the two values it holds.
    DriverPrefs().pagesPerJob = 7;
    {
        // The inner block ends this dialog's life before the second one is made. The check after
        // it shows that the working copy goes with the dialog.
        MadeMainDialog d;
        ASSERT_TRUE(d.controller);
        DriverPrefsBlock* copy = MainDialogWorkingCopy();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::memcmp(copy, &DriverPrefs(), sizeof(DriverPrefsBlock)), 0);
        // The invalid widget ID means that no field was refused.
        EXPECT_EQ(d.controller->ValidateDialogFields(), kInvalidWidgetID);
        // Changes the copy alone. After the cancel the live block must still hold 7 and the job
        // state must be 0.
        copy->pagesPerJob = 9;
        d.controller->UserCancelled();
        EXPECT_EQ(DriverPrefs().pagesPerJob, 7);
        EXPECT_EQ(Driver().jobState, 0);
    }
    EXPECT_EQ(MainDialogWorkingCopy(), nullptr);
    {
        MadeMainDialog d;
        ASSERT_TRUE(d.controller);
        MainDialogWorkingCopy()->pagesPerJob = 9;
        d.controller->ApplyDialogFields(kOKButtonWidgetID);
        EXPECT_EQ(DriverPrefs().pagesPerJob, 9);
        EXPECT_EQ(Driver().jobState, 5);
        const std::string stored = ReadFile(DriverPrefsPath());
        // The file is the plain image of the block with no header. The size is asserted first
        // because the comparison below reads that many bytes from the string.
        ASSERT_EQ(stored.size(), sizeof(DriverPrefsBlock));
        EXPECT_EQ(std::memcmp(stored.data(), &DriverPrefs(), sizeof(DriverPrefsBlock)), 0);
    }
}

// The PDF dialog's printer popup: the backend's printers in order; the
// stored printer, else the default, else the first is selected.

namespace {

// A printer backend whose list and default the test sets. The default is handed out even if it is
// not in the list, which lets a row name a printer that is missing. No print job can be started
// through it.
struct ListedPrinters final : osprint::PrinterBackend {
    std::vector<std::string> printers;
    std::string defaultPrinter;
    int EnumeratePrinters(std::vector<std::string>& names) override {
        names = printers;
        return 0;
    }
    bool DefaultPrinter(std::string& name) override {
        name = defaultPrinter;
        return !name.empty();
    }
    std::unique_ptr<osprint::RawPrintJob> StartJob(const std::string&, const std::string&, bool) override {
        return nullptr;
    }
};

}  // namespace

TEST_F(ReportDialogs, ThePrinterPopupListsThePrintersAndSelectsStoredThenDefault) {
    ListedPrinters printers;
    osprint::SetPrinterBackend(&printers);
    using Names = std::vector<std::string>;
    // In row 2 the stored printer wins over the default. In row 3 neither "Gone" nor "Elsewhere"
    // is in the list, so the first entry is selected. In row 5 both names are set, but an empty
    // list has nothing to select and gives -1.
    struct Case {
        int row;
        Names list;
        std::string defaultPrinter, stored;
        int32_t selected;
    } cases[] = {
        {1, {"Local A", "Local B", "Connection C"}, "Connection C", "", 2},
        {2, {"Local A", "Local B", "Connection C"}, "Connection C", "Local B", 1},
        {3, {"Local A", "Local B"}, "Elsewhere", "Gone", 0},
        {4, {"Local A", "Local B"}, "", "", 0},
        {5, {}, "Local A", "Local A", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        printers.printers = c.list;
        printers.defaultPrinter = c.defaultPrinter;
        // The preference is a Pascal string, a length byte followed by the characters. All 256
        // bytes are copied over, so nothing of the name from the row before remains.
        PStr255 stored = {0};
        stored[0] = static_cast<uint8_t>(c.stored.size());
        std::memcpy(stored + 1, c.stored.data(), c.stored.size());
        std::memcpy(PrefsBytes(DriverPrefs()) + pdffield::kPrinterName, stored, 256);

        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        InterfacePtr<IDialog> dialog(mgr->CreateNewDialogFromCreator(ClassID{kDriverBuild.prefix + pdfw::kCreatorClass}));
        ASSERT_TRUE(dialog);
        InterfacePtr<IPanelSwitcher> switcher(dialog->QueryPanelSwitcher());
        ASSERT_TRUE(switcher);
        // The panel with the popup is brought up before the fields are initialised, so that the
        // popup is there to be filled.
        switcher->SetPanelService(ServiceID{kDriverBuild.prefix + pdfw::kPanelService});
        switcher->SelectPanel(WidgetID{kDriverBuild.prefix + 0x1B5}, false);
        InterfacePtr<IDialogController> controller(dialog, IID_IDIALOGCONTROLLER);
        ASSERT_TRUE(controller);
        controller->InitializeDialogFields();
        InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
        const WidgetID popup{kDriverBuild.prefix + pdfw::kPrinter};
        auto items = QueryWidgetData<IStringListControlData>(panel, popup);
        ASSERT_TRUE(items);
        Names shown;
        for (int32_t i = 0; i < items->Length(); ++i) shown.push_back(items->GetString(i).GetUTF8String());
        // Comparing the whole list checks the order of the printers as well as their names.
        EXPECT_EQ(shown, c.list);
        EXPECT_EQ(GetDropDownSelection(panel, popup), c.selected);
    }
    // The backend is a local object registered by its address, so it must be taken out again
    // before it goes out of scope.
    osprint::SetPrinterBackend(nullptr);
}

// The presets popup: update, rename and delete are disabled while a
// built-in preset is current; save as never is.
TEST_F(ReportDialogs, ABuiltInPresetDisablesUpdateRenameAndDelete) {
    DriverPrefsBlock& p = DriverPrefs();
    // Empties every slot first, so that only the four set below can appear in the popup.
    for (auto& slot : p.pdf.presets) std::memset(&slot, 0, sizeof slot);
    // Writes the name as a Pascal string. The bytes behind it stay zero from the clearing above.
    auto setSlot = [&p](int i, const std::string& name, bool builtIn) {
        auto& slot = p.pdf.presets[i];
        slot.used = 1;
        slot.builtIn = builtIn ? 1 : 0;
        slot.name[0] = static_cast<uint8_t>(name.size());
        std::memcpy(slot.name + 1, name.data(), name.size());
    };
    setSlot(0, "Built 0", true);
    setSlot(1, "Built 1", true);
    setSlot(2, "Built 2", true);
    // Slots 3 and 4 stay unused, so the popup must pass over a gap. The count of ten items below
    // would not fit if empty slots were listed.
    setSlot(5, "Mine", false);
    Driver().job.record = Record();
    Driver().job.record.automated = 0;
    for (const std::string current : {"Built 1", "Mine"}) {
        SCOPED_TRACE(current);
        // Writes just the counted characters. After "Built 1" the name "Mine" leaves "t 1" behind
        // it in the buffer, which the length byte of 4 cuts off.
        p.pdf.currentName[0] = static_cast<uint8_t>(current.size());
        std::memcpy(p.pdf.currentName + 1, current.data(), current.size());
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        InterfacePtr<IDialog> dialog(mgr->CreateNewDialogFromCreator(ClassID{kDriverBuild.prefix + pdfw::kCreatorClass}));
        ASSERT_TRUE(dialog);
        InterfacePtr<IPanelSwitcher> switcher(dialog->QueryPanelSwitcher());
        ASSERT_TRUE(switcher);
        switcher->SetPanelService(ServiceID{kDriverBuild.prefix + pdfw::kPanelService});
        switcher->SelectPanel(WidgetID{kDriverBuild.prefix + pdfw::kSetupPanel}, false);
        InterfacePtr<IDialogController> controller(dialog, IID_IDIALOGCONTROLLER);
        ASSERT_TRUE(controller);
        controller->InitializeDialogFields();
        InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
        const WidgetID presets{kDriverBuild.prefix + pdfw::kPresets};
        auto items = QueryWidgetData<IStringListControlData>(panel, presets);
        auto list = QueryWidgetData<IDropDownListController>(panel, presets);
        ASSERT_TRUE(items && list);
        const int32_t n = items->Length();
        // Mine, divider, three built-ins, divider, four commands.
        ASSERT_EQ(n, 10);
        EXPECT_EQ(items->GetString(GetDropDownSelection(panel, presets)).GetUTF8String(), current);
        const bool own = current == "Mine";
        // The commands are the last four items, so they are counted from the end: with ten items
        // they are numbers 6 to 9.
        EXPECT_EQ(list->IsItemEnabled(n - 4), own);  // update
        EXPECT_TRUE(list->IsItemEnabled(n - 3));     // save as
        EXPECT_EQ(list->IsItemEnabled(n - 2), own);  // rename
        EXPECT_EQ(list->IsItemEnabled(n - 1), own);  // delete
    }
}

// Each build's report step as the loaded plug-in runs it: the PPML and OPS
// builds open their own report dialogs at the end of an interactive job; an
// automated PPML job logs its report, an automated OPS job none.

namespace {

// What one job of a loaded plug-in left behind: the selectors it sent, and the state of the UI and
// the clipboard when it finished.
struct BuildRun {
    std::vector<int32_t> selectors;
    std::string unexpected;
    std::size_t remaining = 0;
    std::vector<std::string> dialogs;
    std::string clipboard;
};

BuildRun RunBuildJob(const char* plugIn, uint32_t prefix, bool automated, const std::string& script) {
    BuildRun run;
    jobtest::LoadedBuildJob job;
    job.automated = automated;
    // Both callbacks use the script and the result by reference. That works because the job runs
    // to its end inside this function.
    job.prepare = [&](IModuleInterface*, standin::IStandInControl*) {
        host::ui::Driver()->ClearEvents();
        if (!script.empty()) hosttest::LoadUIScript(script);
    };
    // The UI results are read here, when the job reports its end, and copied into the result for
    // checks made after the run.
    job.finished = [&](standin::IStandInControl*) {
        run.unexpected = hosttest::UnexpectedUIEvents();
        run.remaining = host::ui::Driver()->RemainingSteps();
        run.clipboard = Clipboard();
        for (const auto& e : hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog)) run.dialogs.push_back(e.subject);
    };
    run.selectors = jobtest::SelectorsOf(jobtest::RunLoadedBuildJob(plugIn, prefix, job));
    return run;
}

// The build's set-up dialog is answered first: a job name (the job
// document has none) and OK (`setupController`, its controller's
// implementation offset, `jobName` the name field's).
// `saveFile`: the save dialog's answer, when the build asks where its output goes.
std::string ReportScript(int32_t view, uint32_t prefix, uint32_t copyButton, uint32_t setupController,
                         uint32_t jobName, const std::string& saveFile = {}) {
    // The step ends with a comma because the report dialog's step follows it. Without a file it is
    // left out altogether, since a step that is not used would be counted among the remaining
    // ones.
    const std::string save = saveFile.empty() ? "" : R"({ "choose": "save", "file": ")" + saveFile + R"(" },)";
    // The set-up dialog is matched by its controller's ID, the report dialog by its number and
    // plug-in. The copy is pressed before OK because the clipboard is how the test sees the
    // report.
    return R"([ { "controller": ")" + Hex(prefix + setupController) + R"(", "do": [ { "set": ")" + Hex(prefix + jobName) +
           R"(", "text": "Job" }, { "press": "kOKButtonWidgetID" } ] }, )" + save + R"(
        { "dialog": )" + std::to_string(view) + R"(, "plugin": ")" + Hex(prefix) + R"(", "do": [
        { "press": ")" + Hex(prefix + copyButton) + R"(" }, { "press": "kOKButtonWidgetID" } ] } ])";
}

}  // namespace

TEST(BuildReportSteps, PPMLAndOPSJobsOpenTheirOwnReportDialogs) {
    struct Case {
        const char* plugIn;
        uint32_t prefix;
        int32_t view;
        // Offsets that are added to the build's prefix: the PPML copy button is 0x101E00 + 0xD5,
        // which gives 0x101ED5.
        uint32_t copyButton, setupController, jobName;
    } cases[] = {{"CorvanePPML", 0x101E00, 257, 0xD5, 0x1E, 0x7F}, {"CorvaneOPS", 0x183700, 263, 0x49, 0x2B, 0x52}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugIn);
        // The PPML job asks where its file goes ("Prompt for Folder").
        const std::filesystem::path out = std::filesystem::path(std::getenv("HOME")) / "report-out";
        std::filesystem::create_directories(out);
        // The OPS job gets no file here, so its script has no step for a save dialog.
        const std::string save = c.prefix == 0x101E00 ? (out / "Job.ppml").string() : std::string();
        const BuildRun run = RunBuildJob(c.plugIn, c.prefix, false,
                                         ReportScript(c.view, c.prefix, c.copyButton, c.setupController, c.jobName, save));
        EXPECT_EQ(run.unexpected, "");
        EXPECT_EQ(run.remaining, 0u) << ::testing::PrintToString(run.dialogs);
        // The copy shows the build's report reached the clipboard.
        EXPECT_NE(run.clipboard.find("Output time:"), std::string::npos);
        // 1214 is the request that writes a report to the job log. A report shown in a dialog must
        // not be logged as well.
        EXPECT_EQ(std::count(run.selectors.begin(), run.selectors.end(), 1214), 0);
    }
}

TEST(BuildReportSteps, AnAutomatedPPMLJobLogsItsReportAndAnOPSJobNone) {
    // No script is loaded for the automated jobs, as they have no dialog to answer.
    const BuildRun ppml = RunBuildJob("CorvanePPML", 0x101E00, true, "");
    const BuildRun ops = RunBuildJob("CorvaneOPS", 0x183700, true, "");
    // The report asks for its record range (1293) and goes to the job log.
    ASSERT_GE(ppml.selectors.size(), 2u);
    // Compares the last two selectors only, so the report must be the job's final request,
    // whatever was sent before it. The size is asserted first because the range starts two entries
    // before the end.
    EXPECT_EQ(std::vector<int32_t>(ppml.selectors.end() - 2, ppml.selectors.end()),
              (std::vector<int32_t>{1293, 1214}))
        << ::testing::PrintToString(ppml.selectors);
    EXPECT_EQ(std::count(ops.selectors.begin(), ops.selectors.end(), 1214), 0)
        << ::testing::PrintToString(ops.selectors);
}
