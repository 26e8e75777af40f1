// The PDF set-up dialog (working copy, common rows, checks, presets) and the
// PDF job report (dialog, saved file, clipboard, job log), driven by UI
// scripts as a user would answer them.
#include <cstring>
#include <fstream>
#include <sstream>

#include "DriverDialogs.h"
#include "DriverRangeNames.h"
#include "IDialogController.h"
#include "IDropDownListController.h"
#include "IPanelSwitcher.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetLookup.h"
#include "strings/PMStringConversions.h"
#include "DriverReportText.h"
#include "IControlView.h"
#include "IDialogMgr.h"
#include "dialogs/WidgetValues.h"
#include "IHostClipboard.h"
#include "JobTestSupport.h"
#include "PDFReportDialog.h"
#include "PDFSettingsFields.h"
#include "PDFSetupDialog.h"
#include "SetupDialogRows.h"
#include "UIRecord.h"

using jobtest::JobTest;
namespace fs = std::filesystem;

namespace {

// Script steps name a widget by its full id, so the offset is added to the plug-in's prefix before
// it is written in hex. Passing an id that already holds the prefix would add it twice.
std::string Hex(uint32_t offset) {
    std::ostringstream s;
    s << "0x" << std::hex << std::uppercase << (kDriverBuild.prefix + offset);
    return s.str();
}

// One set-up dialog step: the actions, then OK (or Cancel).
std::string SetupStep(const std::string& actions, bool ok = true) {
    // The actions are a comma-separated list of JSON objects without a trailing comma. An empty
    // list gets no separator either, so SetupStep("") gives a step with the OK press alone.
    std::string s = R"({ "controller": ")" + Hex(0x10C) + R"(", "do": [ )" + actions;
    if (!actions.empty()) s += ", ";
    // The closing action is always added here. A test that expects OK to be refused therefore puts
    // its own OK press among the actions and passes false, so that Escape ends the dialog
    // afterwards.
    s += ok ? R"({ "press": "kOKButtonWidgetID" } ] })" : R"({ "key": "escape" } ] })";
    return s;
}

// The second argument is a raw JSON member such as "state": 2, pasted in as it stands. Text values
// must bring their own quotes.
std::string Set(uint32_t w, const std::string& what) { return R"({ "set": ")" + Hex(w) + R"(", )" + what + " }"; }
// Shows panel i (0 Setup, 1 Output, 2 Options, 3 ZIP).
std::string Panel(int i) { return Set(pdfw::kSwitch, R"("select": )" + std::to_string(i)); }
// Has the same shape as Set, but looks at the widget and leaves it as it is. A test turns the
// outcome into a failure by comparing Unexpected() with the empty string after the run.
std::string Check(uint32_t w, const std::string& what) {
    return R"({ "check": ")" + Hex(w) + R"(", )" + what + " }";
}

// Fixture for the dialog tests. A run starts from job state 2; an accepted dialog leaves 5 and a
// cancelled one 0, so a test that runs the dialog again puts the state back to 2 first.
class SetupDialog : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        Driver().job.record = Record();
        Driver().job.record.automated = 0;
        Driver().jobState = 2;
        Driver().englishUI = true;
        // PDF/VT with optimisation and no preflight findings asks no
        // performance question.
        SetPrefsByte(DriverPrefs(), pdffield::kVT, 1);
        SetPrefsInt(DriverPrefs(), pdffield::kOptimizeMode, 2);
        // The performance-question test turns this back on and adds a finding, which is how it
        // gets the questions the other tests avoid.
        SetPrefsByte(DriverPrefs(), pdffield::kUsePreflightInfo, 0);
    }
    // The script has to be loaded before the dialog runs, because the call returns only once the
    // dialog is closed. Alerts and further dialogs that open on top of it are separate array
    // elements after the set-up step, not actions inside it.
    void Run(const std::string& steps) {
        hosttest::LoadUIScript("[ " + steps + " ]");
        RunPDFSetupDialog();
    }
    // Empty when the run went as scripted, so tests compare it with "" to get the differences
    // printed on failure.
    std::string Unexpected() { return hosttest::UnexpectedUIEvents(); }
};

}  // namespace

TEST_F(SetupDialog, OkCopiesTheWorkingCopyBackAndSavesCancelLeavesTheBlock) {
    // The whole block is copied byte for byte, so the comparison after Cancel also notices a
    // change in a field this test never names.
    std::vector<uint8_t> before(PrefsBytes(DriverPrefs()), PrefsBytes(DriverPrefs()) + sizeof(DriverPrefsBlock));
    // The cancelled run really edits a check box and the name. A dialog that wrote straight to the
    // block instead of to its working copy would fail the comparison below.
    Run(SetupStep(Panel(2) + ", " + Set(pdfw::kPrerender, R"("state": 2)") + ", " + Set(0x17F, R"("text": "Cancelled")"),
                  false));
    EXPECT_EQ(Driver().jobState, 0);
    EXPECT_EQ(std::memcmp(before.data(), &DriverPrefs(), before.size()), 0);
    // The working copy lives only as long as the dialog, and Cancel has to drop it too.
    EXPECT_EQ(PDFDialogWorkingCopy(), nullptr);

    // The cancelled run left state 0; the second run needs the starting state again.
    Driver().jobState = 2;
    Run(SetupStep(Panel(2) + ", " + Set(pdfw::kPrerender, R"("state": 2)") + ", " +
                  Set(0x17F, R"("text": "Spring: mail")")));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Driver().jobState, 5);
    EXPECT_EQ(GetPrefsByte(DriverPrefs(), pdffield::kPrerender), 1);
    EXPECT_TRUE(fs::exists(DriverPrefsPath()));
    // The name typed becomes the job's name, with no character a file name
    // cannot hold.
    const std::string name(reinterpret_cast<const char*>(Work().jobName + 1), Work().jobName[0]);
    // "Spring: mail" has to lose its colon, while the six letters before it stay as typed.
    EXPECT_EQ(name.find(':'), std::string::npos) << name;
    EXPECT_EQ(name.substr(0, 6), "Spring");
}

// The popup lists the kinds in the order 1, 5, 2, 3, 0, so stored kind 5 shows as item 1 and kind
// 0 as item 4. Kind 3 is item 3 in modes 0, 2 and 3 but falls back to item 0 in modes 1 and 4. The
// pages field shows for items 2 and 3 only.
TEST_F(SetupDialog, OutputKindItemsFollowTheTableAndTheDuplicationMode) {
    struct Case {
        int row;
        int32_t stored, mode, item;
        bool pagesShown;
    } cases[] = {
        {1, 1, 0, 0, false}, {2, 5, 0, 1, false}, {3, 2, 0, 2, true}, {4, 3, 0, 3, true}, {5, 0, 0, 4, false},
        {6, 3, 1, 0, false}, {7, 3, 4, 0, false}, {8, 3, 2, 3, true}, {9, 3, 3, 3, true},
    };
    for (const Case& c : cases) {
        // Each row writes its own stored kind and ends with Cancel, so no row depends on what the
        // dialog did in the one before.
        DriverPrefs().outputKind = c.stored;
        Driver().job.record.duplicationMode = c.mode;
        Driver().jobState = 2;
        Run(SetupStep(Check(pdfw::kKindPopup, R"("select": )" + std::to_string(c.item)) + ", " +
                          Check(pdfw::kPagesField, std::string(R"("visible": )") + (c.pagesShown ? "true" : "false")),
                      false));
        EXPECT_EQ(Unexpected(), "") << "row " << c.row;
    }
    // Item 4 stores kind 0 (run as one file for the job).
    SetupRowsFormat f{0x17E, 314, "", "", nullptr, 0, true};
    // The same order as the popup: the index is the item and the value is the kind stored for it.
    constexpr int32_t kinds[] = {1, 5, 2, 3, 0};
    f.itemKinds = kinds;
    f.itemCount = 5;
    EXPECT_EQ(OutputKindOfItem(f, 4), 0);
    // Kind 7 is not in the table, and the answer is -1 rather than some default item.
    EXPECT_EQ(OutputKindItem(f, 7, 0), -1);
}

TEST_F(SetupDialog, LabelsAreWiderOutsideEnglishAndTheToggleSwitchesTheHeight) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    ASSERT_TRUE(mgr);
    // Made straight from its view, without the field initialisation that MadeDialog does, because
    // only the positions and the height matter here.
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(DriverViewSpec(260), IDialog::kMovableModal));
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    ASSERT_TRUE(panel);
    constexpr int32_t kinds[] = {1, 5, 2, 3, 0};
    const SetupRowsFormat f{pdfw::kFirstRow, 314, "", "", kinds, 5, true};
    struct Case {
        bool english;
        // Outside English the label ends 50 further right (124 to 174) and the field starts 50
        // further right (129 to 179), so the gap of 5 between them stays.
        int32_t labelRight, fieldLeft;
    } cases[] = {{true, 124, 129}, {false, 174, 179}};
    // Both cases lay out the same panel, so the second one starts from the positions the first one
    // left.
    for (const Case& c : cases) {
        LayOutSetupRows(f, panel, c.english);
        // Label and field have neighbouring row numbers: 0 is a label with its field at 1, and 2 a
        // label with its field at 3.
        for (int32_t row : {0, 2}) {
            PMRect frame;
            GetWidgetFrame(panel, RowWidget(f, row), &frame);
            EXPECT_EQ(int32_t(frame.Right()), c.labelRight) << row;
            GetWidgetFrame(panel, RowWidget(f, row + 1), &frame);
            EXPECT_EQ(int32_t(frame.Left()), c.fieldLeft) << row;
        }
    }
    InterfacePtr<IControlView> view(dialog, IID_ICONTROLVIEW);
    ASSERT_TRUE(view);
    // The first toggle folds the dialog to 97, the second brings back the 314 given in the format,
    // and the third shows that folding works again after that.
    for (int32_t bottom : {97, 314, 97}) {
        ToggleDialogHeight(f, dialog, panel);
        EXPECT_EQ(int32_t(view->GetFrame().Bottom()), bottom);
    }
}

// Three refused entries and one good one in a single run: 0, -3 and the non-number x each give an
// alert and keep the dialog open, then 7 is accepted by the closing OK.
TEST_F(SetupDialog, APagesNumberOfZeroOrBelowIsRefused) {
    // Kind 2 is one of the kinds that show the pages field; without it there would be no number to
    // refuse.
    DriverPrefs().outputKind = 2;
    alerts.clear();
    Run(SetupStep(Set(pdfw::kPagesField, R"("text": "0")") + R"(, { "press": "kOKButtonWidgetID" }, )" +
                  Set(pdfw::kPagesField, R"("text": "-3")") + R"(, { "press": "kOKButtonWidgetID" }, )" +
                  Set(pdfw::kPagesField, R"("text": "x")") + R"(, { "press": "kOKButtonWidgetID" }, )" +
                  R"({ "expectFocus": ")" + Hex(pdfw::kPagesField) + R"(" }, )" +
                  Set(pdfw::kPagesField, R"("text": "7")")));
    EXPECT_EQ(Unexpected(), "");
    int refused = 0;
    // Other alerts may be in the list, so only those with the wording of this check are counted.
    for (const std::string& a : alerts) refused += a.find("number of pages") != std::string::npos;
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(Driver().jobState, 5);
    EXPECT_EQ(DriverPrefs().pagesPerJob, 7);
}

TEST_F(SetupDialog, PDFFieldsRoundTripThroughTheDialog) {
    using namespace pdffield;
    // A reference to the live block, not a copy: after the run it holds what the dialog wrote
    // back.
    DriverPrefsBlock& p = DriverPrefs();
    // The flags are 1 except the preflight one, which stays 0 so that no performance question
    // interrupts the run.
    struct Byte {
        std::size_t at;
        uint8_t value;
    } bytes[] = {{kPrerender, 1}, {kAdvancedOptions, 1}, {kPrerenderDetail, 1}, {kAdvancedOption1, 1},
                 {kAdvancedOption1 + 1, 1}, {kAdvancedOption1 + 2, 1}, {kAdvancedOption1 + 3, 1},
                 {kAdvancedOption1 + 4, 1}, {kZipOutput, 1}, {kVT, 1}, {kVTDocumentParts, 1},
                 {kSuppressProgress, 1}, {kMoveToOutputFolder, 1}, {kUsePreflightInfo, 0}};
    for (const Byte& b : bytes) SetPrefsByte(p, b.at, b.value);
    SetPrefsInt(p, kOptimizeMode, 3);
    SetPrefsInt(p, kDelivery, 2);
    // The stored folder is deliberately longer than the one typed later. If only the new
    // characters were written over the old ones, the tail of the old name would show in the
    // comparison.
    SetPrefsFolder(p, folder.string() + "/a-longer-folder-name-than-the-next");
    p.outputKind = 1;
    Run(SetupStep(Panel(1) + ", " + Set(0x1D0, R"("text": ")" + folder.string() + R"(")")));
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(Driver().jobState, 5);
    for (const Byte& b : bytes) EXPECT_EQ(GetPrefsByte(p, b.at), b.value) << b.at;
    EXPECT_EQ(GetPrefsInt(p, kOptimizeMode), 3);
    EXPECT_EQ(GetPrefsInt(p, kReuseMode), 2);
    EXPECT_EQ(GetPrefsInt(p, kDelivery), 2);
    // A shorter folder text replaces the stored one whole.
    EXPECT_EQ(GetPrefsFolder(p), folder.string());
    EXPECT_EQ(p.outputKind, 1);
}

// The block is stored with delivery 2 and ZIP on, yet kind 5 has to show delivery item 0, locked,
// and ZIP off. OK is then refused because the document has no control box, and Escape ends the run
// with state 0.
TEST_F(SetupDialog, KindFiveWithoutAControlBoxFailsOnThePagesField) {
    DriverPrefs().outputKind = 5;
    SetPrefsInt(DriverPrefs(), pdffield::kDelivery, 2);
    SetPrefsByte(DriverPrefs(), pdffield::kZipOutput, 1);
    Run(SetupStep(Panel(1) + ", " + Check(pdfw::kDelivery, R"("select": 0)") + ", " +
                      Check(pdfw::kZip, R"("state": 0)") + ", " + Check(pdfw::kDelivery, R"("enabled": false)") +
                      R"(, { "press": "kOKButtonWidgetID" }, { "expectFocus": ")" + Hex(pdfw::kPagesField) + R"(" })",
                  false) +
        R"(, { "alert": { "contains": "control box" }, "press": 1 })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Driver().jobState, 0);
}

// Being enabled and being visible are separate: ticking pre-render enables the detail box but
// leaves it hidden, and the Ctrl+F2 click shows it. That click must not tick pre-render itself, so
// the box still reads 0 and the detail box, though visible, is disabled.
TEST_F(SetupDialog, TheHiddenBoxesShowOnlyAfterACtrlF2Click) {
    SetPrefsByte(DriverPrefs(), pdffield::kPrerender, 0);
    Run(SetupStep(Panel(2) + ", " + Check(pdfw::kPrerenderDetail, R"("visible": false)") + ", " +
                      Set(pdfw::kPrerender, R"("state": 2)") + ", " +
                      Check(pdfw::kPrerenderDetail, R"("visible": false)") + ", " +
                      Check(pdfw::kPrerenderDetail, R"("enabled": true)") + ", " +
                      Set(pdfw::kPrerender, R"("state": 0)") + ", " +
                      R"({ "set": ")" + Hex(pdfw::kPrerender) + R"(", "state": 2, "keys": ["ctrl", "f2"] }, )" +
                      Check(pdfw::kPrerenderDetail, R"("visible": true)") + ", " +
                      Check(pdfw::kPrerender, R"("state": 0)") + ", " +
                      Check(pdfw::kPrerenderDetail, R"("enabled": false)"),
                  false));
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(SetupDialog, ReportTextLimitsTheDialogNotTheFile) {
    std::string errors;
    // Sixty lines against a limit of 50, so the limit has something to cut. Each ends in a bare
    // return, which the report text turns into a return and line feed.
    for (int i = 1; i <= 60; ++i) errors += "\tRecord " + std::to_string(i) + "\r";
    ReportInputs in;
    in.errors = &errors;
    const std::string shown = BuildReportText(PDFReportKeys(), in, 50);
    // A limit of 0 means no limit, so all sixty lines are there and the "More errors" line is left
    // out.
    const std::string all = BuildReportText(PDFReportKeys(), in, 0);
    EXPECT_NE(shown.find("Record 50\r\n"), std::string::npos);
    // The line end is part of the search text, so only a complete line for that record can match.
    EXPECT_EQ(shown.find("Record 51\r\n"), std::string::npos);
    EXPECT_NE(shown.find("More errors"), std::string::npos);
    EXPECT_NE(all.find("Record 60\r\n"), std::string::npos);
    EXPECT_EQ(all.find("More errors"), std::string::npos);
}

TEST_F(SetupDialog, AnAutomatedJobLogsTheWholeReport) {
    // More lines than the 50 the dialog text is cut to in the test above, so a log made from the
    // shortened text would lack Record 60.
    for (int i = 1; i <= 60; ++i) Work().recordProblems += "\tRecord " + std::to_string(i) + "\r";
    Driver().job.cancel = 1;
    SetPrefsInt(DriverPrefs(), pdffield::kDelivery, 3);
    ShowPDFJobReport();
    ASSERT_EQ(merge.logged.size(), 1u);
    const std::string& text = merge.logged[0];
    EXPECT_NE(text.find("Record 60\r\n"), std::string::npos);
    EXPECT_EQ(text.find("More errors"), std::string::npos);
    EXPECT_NE(text.find("sent to the printer"), std::string::npos);
    // The cancelled notice follows the output time and closes the text.
    EXPECT_LT(text.find("The output was cancelled"), text.find("Errors:"));
    // The sentence is exactly 25 characters long, so this looks at the very end of the text. With
    // the check above it, the notice has to stand twice: once before the errors and once as the
    // last line.
    EXPECT_EQ(text.substr(text.size() - 25), "The output was cancelled.");
    EXPECT_EQ(Driver().jobState, 44);
}

// The files line counts the files finished, not the file counter (one
// ahead of them once a file is done), and names the range the job was
// given, not where the working range stands after the last batch.
TEST_F(SetupDialog, TheReportCountsTheFilesWrittenAndNamesTheJobsRange) {
    // The end of the range is one past the last record: 3 and 8 mean records 3 to 7, which is what
    // the report has to print.
    Driver().job.record.firstRecord = 3;
    Driver().job.record.endRecord = 8;
    Work().firstRecord = Work().endRecord = 8;
    Work().fileCount = 2;
    Work().filesWrittenCount = 1;
    Work().filesWritten = "\tjob_3-7.pdf\r";
    ShowPDFJobReport();
    ASSERT_EQ(merge.logged.size(), 1u);
    EXPECT_NE(merge.logged[0].find("1 files written for records 3 to 7:\r\n\tjob_3-7.pdf\r\n"), std::string::npos)
        << merge.logged[0];
}

TEST_F(SetupDialog, ReportDialogCopiesAndSavesAndAFailedSaveIsAnError) {
    Work().recordProblems = "\tRecord 1\r";
    const fs::path report = folder / "r.txt";
    // The two save presses are answered by the two "choose" entries in their order. The first
    // names a file in the test folder; the second names one in a folder that does not exist, and
    // the error alert belongs to that one.
    hosttest::LoadUIScript(R"([ { "dialog": 261, "plugin": ")" + Hex(0) + R"(", "do": [
        { "press": ")" + Hex(pdfr::kCopy) + R"(" }, { "press": ")" + Hex(pdfr::kSave) + R"(" },
        { "press": ")" + Hex(pdfr::kSave) + R"(" }, { "press": "kOKButtonWidgetID" } ] },
        { "choose": "save", "file": ")" + report.string() + R"(" },
        { "choose": "save", "file": ")" + (folder / "missing" / "r.txt").string() + R"(" },
        { "alert": { "contains": "could not be written", "kind": "error" }, "press": 1 } ])");
    RunPDFReportDialog();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(Driver().jobState, 44);
    // Opened in binary so that the line ends are compared as they were written, without
    // translation on reading.
    std::ifstream in(report, std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_NE(saved.str().find("Record 1\r\n"), std::string::npos);
    // A failed save must not create the missing folder on the way.
    EXPECT_FALSE(fs::exists(folder / "missing"));
    InterfacePtr<IHostClipboard> clipboard(GetExecutionContextSession(), IID_IHOSTCLIPBOARD);
    ASSERT_TRUE(clipboard);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(clipboard->GetFlavor(kUnicodeTextExternalFlavor, &bytes));
    EXPECT_FALSE(bytes.empty());
}

namespace {

// Fills a preset slot directly, without the dialog. The name is stored as a length byte followed
// by its characters and is not measured against the slot, so callers must keep it short.
void SetSlot(DriverPrefsBlock& p, int32_t i, const std::string& name, bool builtIn) {
    auto& slot = p.pdf.presets[i];
    // Clearing first removes whatever an earlier preset left in the slot, including the tail of a
    // longer name.
    std::memset(&slot, 0, sizeof slot);
    slot.used = 1;
    slot.builtIn = builtIn ? 1 : 0;
    slot.name[0] = static_cast<uint8_t>(name.size());
    std::memcpy(slot.name + 1, name.data(), name.size());
}

// Reads a length-prefixed name back, the counterpart of what SetSlot writes.
std::string PName(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

}  // namespace

TEST_F(SetupDialog, PresetsSaveAsRefusesATakenNameAndAFullTableAndProtectsBuiltIns) {
    DriverPrefsBlock& p = DriverPrefs();
    for (auto& slot : p.pdf.presets) std::memset(&slot, 0, sizeof slot);
    for (int i = 0; i < 4; ++i) SetSlot(p, i, "Built " + std::to_string(i), true);
    SetSlot(p, 4, "Mine", false);
    // With a single user preset the popup holds Mine at 0, a divider at 1 and the built-ins at 2
    // to 5, so "Built 2" must come up as item 4.
    const std::string current = "Built 2";
    p.pdf.currentName[0] = static_cast<uint8_t>(current.size());
    std::memcpy(p.pdf.currentName + 1, current.data(), current.size());
    // A template for the small name dialog that Save Preset As opens; the word NAME is replaced by
    // the name to type.
    const std::string nameDialog = R"({ "dialog": 256, "plugin": ")" + Hex(0) + R"(", "do": [ { "set": ")" +
                                   Hex(0xCF) + R"(", "text": "NAME" }, { "press": "kOKButtonWidgetID" } ] })";
    auto named = [&](const std::string& n) {
        std::string s = nameDialog;
        s.replace(s.find("NAME"), 4, n);
        return s;
    };
    // Items are picked by their text, because their positions move whenever a user preset is added
    // or removed.
    auto choose = [&](const std::string& item) {
        return R"({ "set": ")" + Hex(pdfw::kPresets) + R"(", "selectText": ")" + item + R"(" })";
    };
    // The popup: Mine, divider, four built-ins, divider, four commands. A
    // built-in preset cannot be renamed.
    hosttest::LoadUIScript("[ " + SetupStep(Check(pdfw::kPresets, R"("select": 4)") + ", " +
                                                choose("Save Preset As...") + ", " + choose("Built 0"),
                                            false) +
                           ", " + named("Mine") + " ]");
    RunPDFSetupDialog();
    int taken = 0;
    for (const std::string& a : alerts) taken += a.find("already exists") != std::string::npos;
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(PName(p.pdf.currentName), "Built 2");  // cancelled: the block is untouched
    EXPECT_EQ(Driver().jobState, 0);

    // Saved under a new name, then OK keeps it.
    Driver().jobState = 2;
    // The name dialog opens while the set-up dialog is still up, so its step follows as its own
    // element of the script.
    Run(SetupStep(choose("Save Preset As...")) + ", " + named("Fresh"));
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(Driver().jobState, 5);
    EXPECT_EQ(PName(p.pdf.currentName), "Fresh");
    // Which free slot takes the new preset is left open; it only has to be in use, not built-in
    // and have the right name.
    bool found = false;
    for (const auto& slot : p.pdf.presets)
        found |= slot.used == 1 && slot.builtIn == 0 && PName(slot.name) == "Fresh";
    EXPECT_TRUE(found);

    // With all 50 slots in use no preset can be added.
    for (int i = 5; i < 50; ++i) SetSlot(p, i, "P" + std::to_string(i), false);
    // The refused duplicate name from the first part is still in the list and is dropped before
    // the next alerts are counted.
    alerts.clear();
    Driver().jobState = 2;
    Run(SetupStep(choose("Save Preset As..."), false) + ", " + named("Another"));
    int full = 0;
    for (const std::string& a : alerts) full += a.find("All 50") != std::string::npos;
    EXPECT_EQ(full, 1);
}

TEST_F(SetupDialog, PerformanceQuestionsComeInOrderAndEachNoFailsOnItsWidget) {
    // Button 1 is Yes and 2 is No. A row lists the questions in the order they come, the widget
    // that gets the focus after a No, and the state at the end. In row 1 the second question still
    // follows the No to the first, while row 3 has no second question.
    struct Case {
        int row;
        int32_t vtItem, optimizeItem;
        std::vector<std::pair<std::string, int>> answers;  // question text, button
        uint32_t focus;
        int16_t state;
    } cases[] = {
        {1, 1, 1, {{"Standard PDF", 2}, {"which slow", 1}}, pdfw::kVTPopup, 0},
        {2, 1, 1, {{"Standard PDF", 1}, {"which slow", 2}}, pdfw::kPreflight, 0},
        {3, 0, 0, {{"without optimisation", 2}}, pdfw::kOptimizeMode, 0},
        {4, 0, 0, {{"without optimisation", 1}, {"which slow", 1}}, 0, 5},
    };
    for (const Case& c : cases) {
        DriverPrefs().outputKind = 1;
        // One finding, together with the preflight flag set below, brings back the questions that
        // SetUp keeps away.
        Work().findings[0] = 1;
        SetPrefsByte(DriverPrefs(), pdffield::kUsePreflightInfo, 1);
        Driver().jobState = 2;
        std::string alertsScript;
        for (const auto& [text, button] : c.answers)
            alertsScript += R"(, { "alert": { "contains": ")" + text + R"(" }, "press": )" + std::to_string(button) + " }";
        const std::string pick = Panel(2) + ", " + Set(pdfw::kVTPopup, R"("select": )" + std::to_string(c.vtItem)) + ", " +
                                 Set(pdfw::kOptimizeMode, R"("select": )" + std::to_string(c.optimizeItem));
        // When all answers are Yes the step's own OK closes the dialog. Otherwise OK is one of the
        // actions, the focus is checked while the dialog is still open, and Escape leaves it with
        // state 0.
        if (c.state == 5) {
            hosttest::LoadUIScript("[ " + SetupStep(pick) + alertsScript + " ]");
        } else {
            hosttest::LoadUIScript("[ " + SetupStep(pick + R"(, { "press": "kOKButtonWidgetID" }, { "expectFocus": ")" +
                                                        Hex(c.focus) + R"(" })",
                                                    false) +
                                   alertsScript + " ]");
        }
        RunPDFSetupDialog();
        EXPECT_EQ(Unexpected(), "") << "row " << c.row;
        EXPECT_EQ(Driver().jobState, c.state) << "row " << c.row;
    }
}

namespace {

// The dialog made and initialised as the host does before showing it.
struct MadeDialog {
    // Lets a test look at the fields without a script. If the dialog cannot be made both pointers
    // stay null, so a test must assert on the panel before it uses anything else.
    InterfacePtr<IDialog> dialog;
    InterfacePtr<IPanelControlData> panel;
    MadeDialog() {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        dialog.reset(mgr ? mgr->CreateNewDialogFromCreator(ClassID{kDriverBuild.prefix + pdfw::kCreatorClass})
                         : nullptr);
        panel.reset(static_cast<IPanelControlData*>(dialog ? dialog->QueryInterface(IID_IPANELCONTROLDATA) : nullptr));
        InterfacePtr<IPanelSwitcher> switcher(dialog ? dialog->QueryPanelSwitcher() : nullptr);
        if (switcher) {
            // The switcher gets its panel service and selects the Setup panel first; the
            // controller fills in the fields only after that.
            switcher->SetPanelService(ServiceID{kDriverBuild.prefix + pdfw::kPanelService});
            switcher->SelectPanel(WidgetID{kDriverBuild.prefix + pdfw::kSetupPanel}, false);
        }
        InterfacePtr<IDialogController> controller(dialog, IID_IDIALOGCONTROLLER);
        if (controller) controller->InitializeDialogFields();
    }
    // A missing list also answers false, so a test that expects a disabled item should expect an
    // enabled one in the same list as well.
    bool ItemEnabled(uint32_t w, int32_t item) const {
        auto list = QueryWidgetData<IDropDownListController>(panel, WidgetID{kDriverBuild.prefix + w});
        return list && list->IsItemEnabled(item);
    }
    WidgetID Validate() const {
        InterfacePtr<IDialogController> controller(dialog, IID_IDIALOGCONTROLLER);
        return controller ? controller->ValidateDialogFields() : WidgetID{1};
    }
};

WidgetID Id(uint32_t w) { return WidgetID{kDriverBuild.prefix + w}; }

}  // namespace

TEST_F(SetupDialog, TheKindThreeItemIsDisabledInDuplicationModesOneAndFour) {
    for (int32_t mode : {0, 1, 2, 3, 4}) {
        Driver().job.record.duplicationMode = mode;
        // A new dialog for each mode, because the items are set up from the job record when the
        // fields are initialised.
        MadeDialog d;
        ASSERT_TRUE(d.panel);
        EXPECT_EQ(d.ItemEnabled(pdfw::kKindPopup, 3), mode != 1 && mode != 4) << mode;
        // Item 2 stays enabled in every mode, which also proves that the list was found and that
        // false for item 3 is a real answer.
        EXPECT_TRUE(d.ItemEnabled(pdfw::kKindPopup, 2)) << mode;
    }
}

TEST_F(SetupDialog, TheSummaryMultipliesThePagesAndTheRecordsTextNamesTheRange) {
    DriverPrefs().outputKind = 2;
    DriverPrefs().pagesPerJob = 3;
    // Mode 3 accounts for the ending "each on its own pages" in the records text checked below.
    Driver().job.record.duplicationMode = 3;
    MadeDialog d;
    ASSERT_TRUE(d.panel);
    // Two document pages: 3 page sets make 6 pages.
    EXPECT_EQ(GetWidgetText(d.panel, Id(0x183)).GetUTF8String(), "(6 pages in all)");
    EXPECT_EQ(GetWidgetText(d.panel, Id(0x185)).GetUTF8String(), "Records 1 to 10, each on its own pages");
}

TEST_F(SetupDialog, CommonChecksRunInOrderAndAnswerTheLastFailingWidget) {
    constexpr int32_t kinds[] = {1, 5, 2, 3, 0};
    const SetupRowsFormat f{pdfw::kFirstRow, 314, "", "", kinds, 5, true};
    MadeDialog d;
    ASSERT_TRUE(d.panel);
    // An empty block stands in for the dialog's working copy; the values under test come from the
    // widgets.
    DriverPrefsBlock copy{};
    // An empty name (51) and a pages count of 0 (13): both are shown, the
    // pages field is answered.
    SetWidgetText(d.panel, Id(0x17F), PMString(""));
    // Item 2 is kind 2, one of the kinds with a pages field, so the pages check applies.
    SelectDropDownItem(d.panel, Id(pdfw::kKindPopup), 2);
    SetWidgetText(d.panel, Id(pdfw::kPagesField), PMString("0"));
    alerts.clear();
    // Both checks fail and both alerts appear, but only one widget can be returned: the later one,
    // the pages field.
    EXPECT_EQ(ValidateSetupRows(f, d.panel, copy, true), Id(pdfw::kPagesField));
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_NE(alerts[0].find("job name"), std::string::npos);
    EXPECT_NE(alerts[1].find("number of pages"), std::string::npos);
    // Too long for the per-record names (35, an error alert): the pages
    // check is skipped and the name is answered; the placeholder holds the
    // longest name that fits.
    SetWidgetText(d.panel, Id(0x17F), PMString(std::string(140, 'n').c_str()));
    alerts.clear();
    // This alert is answered by the script and not collected in the fixture's list, which is why
    // the list stays empty below and the text is read from the recorded UI events.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "error" }, "press": 1 } ])");
    EXPECT_EQ(ValidateSetupRows(f, d.panel, copy, true), Id(0x17F));
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const auto shown = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    ASSERT_FALSE(shown.empty());
    // A length byte and up to 255 characters. The expected name comes from the same function that
    // makes the record names, so the test follows its rule instead of repeating a shortened text.
    unsigned char fits[256] = {0};
    PStr255 name;
    CopyPMStringToPStr(PMString(std::string(140, 'n').c_str()), name, 255);
    MakeRecordPDFName(name, 10, 128, fits);
    EXPECT_NE(shown.back().text.find(std::string(reinterpret_cast<char*>(fits + 1), fits[0])), std::string::npos)
        << shown.back().text;
}

// Delivery 2 uses the folder field. Switching to the Options panel with a folder that does not
// exist is refused, so the folder field has to be visible still.
TEST_F(SetupDialog, LeavingTheOutputPanelForAMissingFolderKeepsIt) {
    SetPrefsInt(DriverPrefs(), pdffield::kDelivery, 2);
    SetPrefsFolder(DriverPrefs(), (folder / "not-there").string());
    Run(SetupStep(Panel(1) + ", " + Panel(2) + ", " + Check(pdfw::kFolder, R"("visible": true)"), false));
    EXPECT_EQ(Unexpected(), "");
    int missing = 0;
    for (const std::string& a : alerts) missing += a.find("does not exist") != std::string::npos;
    // Exactly one alert: the switch is refused once, and closing with Escape does not check the
    // folder again.
    EXPECT_EQ(missing, 1);
}

TEST_F(SetupDialog, DeletingTheCurrentPresetAsksAndMakesSlotTwoCurrent) {
    DriverPrefsBlock& p = DriverPrefs();
    for (auto& slot : p.pdf.presets) std::memset(&slot, 0, sizeof slot);
    for (int i = 0; i < 4; ++i) SetSlot(p, i, "Built " + std::to_string(i), true);
    // Slot 7 leaves a gap after the built-ins, so the test shows that the preset is found by its
    // name and not by its place in the popup.
    SetSlot(p, 7, "Mine", false);
    p.pdf.currentName[0] = 4;
    std::memcpy(p.pdf.currentName + 1, "Mine", 4);
    struct Case {
        int row;
        int button;  // 1 Yes, 2 No
        const char* current;
        uint8_t used;
    } cases[] = {{1, 2, "Mine", 1}, {2, 1, "Built 2", 0}};
    // The No row comes first because it leaves the preset in place for the Yes row, which removes
    // it. After Yes the preset in slot 2, "Built 2", is current and slot 7 is free.
    for (const Case& c : cases) {
        Driver().jobState = 2;
        // The recorded events would otherwise add up over the rows, and the count of one alert
        // below would fail in the second.
        host::ui::Driver()->ClearEvents();
        Run(SetupStep(R"({ "set": ")" + Hex(pdfw::kPresets) + R"(", "selectText": "Delete Preset" })") +
            R"(, { "alert": { "contains": "\"Mine\"" }, "press": )" + std::to_string(c.button) + " }");
        EXPECT_EQ(Unexpected(), "") << "row " << c.row;
        EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), 1u) << "row " << c.row;
        EXPECT_EQ(PName(p.pdf.currentName), c.current) << "row " << c.row;
        EXPECT_EQ(p.pdf.presets[7].used, c.used) << "row " << c.row;
    }
}

// The real merge plug-in answers the control-box requests (588, 589).
TEST_F(SetupDialog, KindFiveNeedsAFileNameBoxAndWithOneStoresAThousandPagesAndNoDocumentParts) {
    // Sets four pages, document parts on and delivery 3, all different from the values expected at
    // the end (1000, off and 1), so a run that stored nothing could not pass. It is called again
    // before the second run to give both the same start.
    const auto kindFive = [] {
        DriverPrefs().outputKind = 5;
        DriverPrefs().pagesPerJob = 4;
        SetPrefsByte(DriverPrefs(), pdffield::kVTDocumentParts, 1);
        SetPrefsInt(DriverPrefs(), pdffield::kDelivery, 3);
    };
    // Without a file-name box the dialog says so and stays open.
    kindFive();
    // A plain item without a control-box block, so it does not count as a file-name box yet.
    const UIDRef box = doc->AddItem();
    Run(SetupStep(R"({ "press": "kOKButtonWidgetID" }, { "expectFocus": ")" + Hex(pdfw::kPagesField) + R"(" })",
                  false) +
        R"(, { "alert": { "contains": "file-name control box" }, "press": 1 })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(merge.Count(588), 1);
    EXPECT_NE(Driver().jobState, 5);

    // With one on the first page the job is set up.
    ASSERT_EQ(doc->SetItemBlock(box, jobtest::ControlBoxBlock(0)), 0);
    Driver().jobState = 2;
    kindFive();
    Run(SetupStep(""));
    EXPECT_EQ(Unexpected(), "");  // no alert this time
    EXPECT_EQ(merge.Count(589), 1);
    ASSERT_EQ(Driver().jobState, 5);
    EXPECT_EQ(DriverPrefs().outputKind, 5);
    EXPECT_EQ(DriverPrefs().pagesPerJob, 1000);
    EXPECT_EQ(GetPrefsByte(DriverPrefs(), pdffield::kVTDocumentParts), 0);
    EXPECT_EQ(GetPrefsInt(DriverPrefs(), pdffield::kDelivery), 1);
}

// 1293 as the merge plug-in answers it: the sort flag in 16 bits and, with
// it set, the run's range in a3 and a4. A flag set only in its high byte
// still counts, so a byte-wide reading (which also lets the answer spill
// into the numbers beside it) is caught.
TEST_F(SetupDialog, TheReportAndTheRecordsRowReadTheSortFlagInSixteenBits) {
    GetDriverSender() = [this](ModuleCode code, ModuleCallBlock* block) {
        const int32_t result = merge.Answer(code, block);
        auto* args = static_cast<ModuleArgsRecord*>(block->args);
        if (block->selector == 1293 && args) {
            *static_cast<int32_t*>(args->param[2]) = 4;
            *static_cast<int32_t*>(args->param[3]) = 6;
            *static_cast<int16_t*>(args->param[5]) = 0x100;
        }
        return result;
    };
    // The job's own range would read "3 to 7". The answer's 4 and 6 must win, and 6 is printed as
    // it is, because this range includes its last record while endRecord is one past it.
    Driver().job.record.firstRecord = 3;
    Driver().job.record.endRecord = 8;
    Work().filesWrittenCount = 1;
    Work().filesWritten = "\tjob.pdf\r";
    ShowPDFJobReport();
    ASSERT_EQ(merge.logged.size(), 1u);
    EXPECT_NE(merge.logged[0].find("1 files written for records 4 to 6:"), std::string::npos) << merge.logged[0];
    MadeDialog d;
    ASSERT_TRUE(d.panel);
    const std::string records = GetWidgetText(d.panel, Id(0x185)).GetUTF8String();
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // text begins with the range, whatever follows it.
    EXPECT_EQ(records.rfind("Records 4 to 6", 0), 0u) << records;
}
