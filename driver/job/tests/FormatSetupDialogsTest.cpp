// The set-up dialogs of PPML, VPS, optimised PostScript and FatPS: what they
// keep of the driver preferences, their page sizes, deliveries, checks,
// hidden options and presets, the VPS report, and the PPML and OPS builds
// opening their own set-up dialogs; driven by UI scripts as a user would
// answer them.
#include <cstring>
#include <sstream>

#include "BusTestSupport.h"
#include "DriverTexts.h"
#include "IDialogController.h"
#include "IDialogMgr.h"
#include "IHostClipboard.h"
#include "IPanelSwitcher.h"
#include "IStringTableService.h"
#include "PrinterBackend.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "JobTestSupport.h"
#include "LoadedBuildJob.h"
#include "PDFSettingsFields.h"
#include "PDFSetupDialog.h"
#include "PPMLSetupDialog.h"
#include "PostScriptSetupDialogs.h"
#include "ReportDialogs.h"
#include "SetupFields.h"
#include "UIRecord.h"
#include "VPSSetupDialog.h"

using jobtest::JobTest;
namespace fs = std::filesystem;

namespace {

// The "0x" is written as plain text, so std::uppercase changes only the digits: 0x10C gives
// "0x10C" and 0x2b gives "0x2B". UI scripts and the string keys below name IDs in this form.
std::string HexOf(uint32_t value) {
    std::ostringstream s;
    s << "0x" << std::hex << std::uppercase << value;
    return s.str();
}
// Turns an implementation or widget offset into the full ID of the driver build under test. The
// build tests at the end use HexOf with their own prefix instead, since they load plug-ins with
// other prefixes.
std::string W(uint32_t offset) { return HexOf(kDriverBuild.prefix + offset); }

// The comma after the widget ID is written unconditionally, so what must hold at least one
// complete JSON pair. That is why a plain press is passed "keys": [] although no key is held down.
std::string Act(const char* verb, uint32_t w, const std::string& what) {
    return std::string(R"({ ")") + verb + R"(": ")" + W(w) + R"(", )" + what + " }";
}
// A set step changes a widget as a user would; a check step compares and changes nothing. Tests
// read the outcome of both through Unexpected(), which they expect to be empty after a run.
std::string SetW(uint32_t w, const std::string& what) { return Act("set", w, what); }
std::string CheckW(uint32_t w, const std::string& what) { return Act("check", w, what); }
// The separator depends on whether anything has been written yet, so an empty first part leaves no
// comma behind. An empty part later on would: "a", "" and "b" give "a, , b", which is not valid
// script.
std::string Join(std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
    return s;
}

// One dialog of the family as a script drives it.
struct SetupDialogCase {
    const char* name;
    // An offset, like the two widget fields below; W() adds the prefix when the step is built. The
    // same offset with another prefix finds the same dialog in another build.
    uint32_t controller;  // implementation offset
    // Loaded scripts are played while this runs, so the job state, the preferences block and the
    // alerts can be read as soon as it returns.
    void (*run)();
    uint32_t switchWidget;  // 0: no panels
    uint32_t jobName;
};

const SetupDialogCase kPPML{"PPML", 0x1E, RunPPMLSetupDialog, ppmlw::kSwitch, ppmlw::kJobName};
const SetupDialogCase kVPS{"VPS", 0x101, RunVPSSetupDialog, vpsw::kSwitch, vpsw::kJobName};
// The two PostScript dialogs have a single page, so they carry 0 for the switch and must not be
// given to PanelOf. Their name field is the widget after the first label, hence the first row plus
// 1.
const SetupDialogCase kOptPS{"OptPS", 0x2B, RunOptPSSetupDialog, 0, optpsw::kFirstRow + 1};
const SetupDialogCase kFatPS{"FatPS", 0x14, RunFatPSSetupDialog, 0, fatpsw::kFirstRow + 1};

// The job document of the tests has no name: the user types one first.
std::string DialogStep(const SetupDialogCase& d, const std::string& actions, bool ok = true) {
    // Builds one script object without the enclosing brackets, which Run() adds. Callers can
    // therefore append further steps, such as the answer to a question or the reply of a folder
    // chooser, with ", { ... }" behind it.
    std::string s = R"({ "controller": ")" + W(d.controller) + R"(", "do": [ { "set": ")" + W(d.jobName) +
                    R"(", "text": "Job" }, )" + actions;
    if (!actions.empty()) s += ", ";
    // The closing action is part of every dialog step: OK by default, Escape with ok false. A test
    // that expects a refused OK presses it inside its actions, and this last action then closes
    // the dialog.
    s += ok ? R"({ "press": "kOKButtonWidgetID" } ] })" : R"({ "key": "escape" } ] })";
    return s;
}
// Panels count from 0, and 0 is the one shown at the start. The dialog must have a switch widget;
// with 0 the step would address the bare plug-in prefix.
std::string PanelOf(const SetupDialogCase& d, int i) { return SetW(d.switchWidget, R"("select": )" + std::to_string(i)); }

// The first byte is the length and the characters follow without a closing zero, so at most 255
// bytes are read. The string is a copy and stays valid when a dialog rewrites the block.
std::string PStr(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
// Clears all 256 bytes first, so no tail of an earlier, longer name is left to upset the byte
// comparisons. The text may have at most 255 bytes, because its length goes into one byte.
void PutPStr(DriverPrefsBlock& b, std::size_t at, const std::string& text) {
    uint8_t* p = PrefsBytes(b) + at;
    std::memset(p, 0, 256);
    p[0] = static_cast<uint8_t>(text.size());
    std::memcpy(p + 1, text.data(), text.size());
}
// Points become 16.16 fixed-point numbers, rounded to the nearest step by the added 0.5, which
// suits values of zero or more: 4.5 gives 294,912 and 1000.25 gives 65,552,384. The integer part
// must stay below 32,768.
int32_t Fixed(double points) { return static_cast<int32_t>(points * 65536.0 + 0.5); }

// Answers the dialog that asks for a preset name. It is matched by dialog number and plug-in, not
// by controller. The name is put into the JSON as it is, so it must hold no quotation mark or
// backslash.
std::string NameDialogStep(const std::string& name) {
    return R"({ "dialog": 256, "plugin": ")" + W(0) + R"(", "do": [ { "set": ")" + W(0xCF) + R"(", "text": ")" + name +
           R"(" }, { "press": "kOKButtonWidgetID" } ] })";
}

// A snapshot of the whole block, including bytes no field names. Being a copy, it stays as it was
// while the next dialog writes to the block, so the two can be compared.
std::vector<uint8_t> Bytes(const DriverPrefsBlock& b) {
    return std::vector<uint8_t>(PrefsBytes(b), PrefsBytes(b) + sizeof(DriverPrefsBlock));
}

}  // namespace

// Outside the unnamed namespace: the tests derive from it.
class FormatSetup : public JobTest {
protected:
    // The base set-up comes first because it prepares what is changed here. A fresh, non-automated
    // record makes the job interactive, English is needed for the item texts the tests compare,
    // and clearing the events keeps those of an earlier test out of Unexpected().
    void SetUp() override {
        JobTest::SetUp();
        Driver().job.record = Record();
        Driver().job.record.automated = 0;
        Driver().jobState = 2;
        Driver().englishUI = true;
        host::ui::Driver()->ClearEvents();
    }
    // The state goes back to 2 before each run, because the previous dialog left it at 5 after OK
    // or at 0 after Cancel. Without this a second run in the same test could pass on the old
    // result.
    void Run(const SetupDialogCase& d, const std::string& script) {
        Driver().jobState = 2;
        hosttest::LoadUIScript("[ " + script + " ]");
        d.run();
    }
    std::string Unexpected() { return hosttest::UnexpectedUIEvents(); }
    // Adds 1 for each alert that contains the text, however often the text occurs in it. The list
    // grows across runs, so a test that expects an exact number clears alerts first.
    int Alerts(const std::string& part) const {
        int n = 0;
        for (const std::string& a : alerts) n += a.find(part) != std::string::npos;
        return n;
    }
    // Creates the folder on disk, because the dialogs refuse a folder that does not exist. Asking
    // twice for the same name is harmless. Tests that need a missing folder build the path from
    // folder themselves.
    fs::path Folder(const std::string& name) {
        const fs::path p = folder / name;
        fs::create_directories(p);
        return p;
    }
};

// A block the dialog wrote comes back byte for byte from an OK without
// changes; bytes no widget shows (the font option, undefined bytes) are
// carried; fixed fields are the points x 65,536 and the scale a factor.
TEST_F(FormatSetup, PPMLOkWithoutChangesKeepsTheBlockByteForByte) {
    using namespace ppmlfield;
    // A reference to the one block the dialogs read and write, so the values seen through p after
    // Run() are those the dialog stored.
    DriverPrefsBlock& p = DriverPrefs();
    // Popups store their zero-based item plus 1, so 18 is item 17, "Custom:". With any other item
    // the dialog would replace the width and height set below by that item's own size.
    SetPrefsInt(p, kPageSize, 18);
    SetPrefsInt(p, kPageWidth, Fixed(1000.25));
    SetPrefsInt(p, kPageHeight, Fixed(1500));
    // The page must hold the document with its bleed on both sides, or OK asks a question. The
    // document is 612 x 792, so a bleed of 9 needs 630 x 810, and 1000.25 x 1500 is well above
    // that.
    SetPrefsInt(p, kBleed, Fixed(9));
    SetPrefsInt(p, kScale, 65536);
    SetPrefsByte(p, kFontOption, 7);
    SetPrefsByte(p, 3227, 0x5A);  // inside the settings, no field
    for (std::size_t at : {kSetupBox, std::size_t(1649), std::size_t(1651), kPassThruImages, kContainer, kPrerender,
                           kAdvancedOptions, kPrerenderDetail, kAdvancedOption1, kAdvancedOption1 + 4, kAdvancedOption6,
                           kBackupCopy})
        SetPrefsByte(p, at, 1);
    // The choices are mostly not the first item, so a dialog that fell back to its first entry
    // would show up in the names and numbers compared below.
    SetPrefsInt(p, kDataMode, 2);
    SetPrefsInt(p, kImageMode, 3);
    SetPrefsInt(p, kElementFormat, 2);
    SetPrefsInt(p, kLineFeed, 3);
    SetPrefsInt(p, 2692, 2);
    SetPrefsInt(p, 2696, 3);
    SetPrefsInt(p, kOptimizeMode, 3);
    SetPrefsInt(p, kDelivery, 2);
    SetPrefsInt(p, kReusableDelivery, 2);
    PutPStr(p, kFlattener, "[High Resolution]");
    // Both deliveries are 2, the folder choice, so both folders have to exist; otherwise OK would
    // be refused and the state would not reach 5.
    SetFolderField(p, kDeliveryFolder, Folder("out").string());
    SetFolderField(p, kReusableFolder, Folder("images").string());

    Run(kPPML, DialogStep(kPPML, ""));
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(Driver().jobState, 5);
    // The names beside the values: English table texts and item texts.
    EXPECT_EQ(PStr(PrefsBytes(p) + kPageSizeName), "Custom:");
    // The text sits directly behind the four-byte number, hence the offset plus 4. Number and text
    // must describe the same item: 2 is item 1, "Internal Data".
    EXPECT_EQ(PStr(PrefsBytes(p) + kDataMode + 4), "Internal Data");
    EXPECT_EQ(PStr(PrefsBytes(p) + kImageMode + 4), "Omit TIFF & EPS");
    EXPECT_EQ(PStr(PrefsBytes(p) + kElementFormat + 4), "PDF");
    EXPECT_EQ(PStr(PrefsBytes(p) + kLineFeed + 4), "LF");
    EXPECT_EQ(PStr(PrefsBytes(p) + kOptimizeMode + 4), "Document and Master Pages");
    EXPECT_EQ(PStr(PrefsBytes(p) + kDeliveryName), "Place in Specified Folder");
    EXPECT_EQ(PStr(PrefsBytes(p) + kReusableDelivery + 4), "Place in Specified Folder");
    EXPECT_EQ(PStr(PrefsBytes(p) + kFlattener), "[High Resolution]");
    // The quarter point shows that the value goes through the text of the width field and back
    // without being rounded to whole points.
    EXPECT_EQ(GetPrefsInt(p, kPageWidth), Fixed(1000.25));
    EXPECT_EQ(GetPrefsInt(p, kScale), 65536);
    EXPECT_EQ(GetPrefsByte(p, kFontOption), 7);
    EXPECT_EQ(GetPrefsByte(p, 3227), 0x5A);

    // The block filled by hand had no names beside its numbers, so it cannot serve as the
    // reference. The first OK completes it; the second must then write exactly the same bytes.
    const std::vector<uint8_t> written = Bytes(p);
    Run(kPPML, DialogStep(kPPML, ""));
    ASSERT_EQ(Driver().jobState, 5);
    EXPECT_TRUE(written == Bytes(p));
}

TEST_F(FormatSetup, PPMLWidgetChangesLandAtTheirOffsets) {
    using namespace ppmlw;
    namespace f = ppmlfield;
    // "Custom:" is chosen before the width and height are set, since those fields are locked for
    // the other items. Widgets on a later panel are set after that panel has been selected. The
    // page stays larger than the 621 x 801 that a bleed of 4.5 needs, so no question comes up.
    Run(kPPML, DialogStep(kPPML, Join({SetW(kPageSize, R"("select": 17)"), SetW(kWidth, R"("value": 1000)"),
                                 SetW(kHeight, R"("value": 1400)"), SetW(kScale, R"("value": 150)"),
                                 SetW(kBleed, R"("value": 4.5)"), SetW(kSetupBox, R"("state": 2)"), PanelOf(kPPML, 1),
                                 SetW(kDataMode, R"("select": 1)"), SetW(kLineFeed, R"("select": 2)"),
                                 SetW(kFlattener, R"("select": 0)"), SetW(kOutputBox1, R"("state": 2)"),
                                 PanelOf(kPPML, 2), SetW(kOptimizeMode, R"("select": 1)"),
                                 SetW(kPrerender, R"("state": 2)"), PanelOf(kPPML, 3), SetW(kDelivery, R"("select": 2)"),
                                 SetW(kReusable, R"("select": 0)")})));
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(Driver().jobState, 5);
    const DriverPrefsBlock& p = DriverPrefs();
    // Each row pairs a block offset with the number expected there. Popups give the item plus 1,
    // as with delivery item 2 stored as 3; 150 % gives 1.5 x 65,536 = 98,304.
    struct Int {
        std::size_t at;
        int32_t value;
    } ints[] = {{f::kPageSize, 18},        {f::kPageWidth, Fixed(1000)}, {f::kPageHeight, Fixed(1400)},
                {f::kScale, 98304},        {f::kBleed, Fixed(4.5)},      {f::kDataMode, 2},
                {f::kLineFeed, 3},         {f::kOptimizeMode, 2},        {f::kDelivery, 3},
                {f::kReusableDelivery, 1}};
    // The offset is printed on failure, because all rows share this one line and the values alone
    // would not tell which field is wrong.
    for (const Int& i : ints) EXPECT_EQ(GetPrefsInt(p, i.at), i.value) << i.at;
    // A ticked box has state 2 in the script but is stored as the byte 1.
    for (std::size_t at : {f::kSetupBox, std::size_t(1649), f::kPrerender}) EXPECT_EQ(GetPrefsByte(p, at), 1) << at;
    // Fields with a number keep their text as well. The scale text is the percentage the user
    // sees, "150", while the number before it holds the factor.
    EXPECT_EQ(PStr(PrefsBytes(p) + f::kBleed + 4), "4.5");
    EXPECT_EQ(PStr(PrefsBytes(p) + f::kScale + 4), "150");
    EXPECT_EQ(PStr(PrefsBytes(p) + f::kDataMode + 4), "Internal Data");
    EXPECT_EQ(PStr(PrefsBytes(p) + f::kLineFeed + 4), "LF");
    EXPECT_EQ(PStr(PrefsBytes(p) + f::kFlattener), "[Low Resolution]");
    EXPECT_EQ(PStr(PrefsBytes(p) + f::kOptimizeMode + 4), "Document Pages Only");
    EXPECT_EQ(PStr(PrefsBytes(p) + f::kDeliveryName), "Send to Specified Printer");
    EXPECT_EQ(PStr(PrefsBytes(p) + f::kReusableDelivery + 4), "Keep with PPML");
}

TEST_F(FormatSetup, VPSOkWithoutChangesKeepsTheBlockAndChangesLandAtTheirOffsets) {
    using namespace vpsfield;
    DriverPrefsBlock& p = DriverPrefs();
    SetPrefsInt(p, kPageSize, 6);  // item 5, Tabloid
    // Tabloid is 792 x 1224 and the document with this bleed needs 616 x 796, so OK goes through
    // without the page-size question.
    SetPrefsInt(p, kBleed, Fixed(2));
    // 9 is neither of the values a box stores, so a dialog that treated this byte as a box would
    // change it and fail the check below.
    SetPrefsByte(p, kAfterFlag1, 9);
    for (std::size_t at : {kFlag1, kFlag2, kOptionA, kOptionB, kOptionADetail, kOptionB1, kOptionB1 + 3, kZip})
        SetPrefsByte(p, at, 1);
    SetPrefsInt(p, kDuplex, 3);
    SetPrefsInt(p, kPopup3, 2);
    SetPrefsInt(p, kPopup6, 3);
    SetPrefsInt(p, kDelivery, 2);
    // Delivery 2 is the folder choice, which needs an existing folder to pass OK.
    SetFolderField(p, kDeliveryFolder, Folder("vps").string());
    Run(kVPS, DialogStep(kVPS, ""));
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(Driver().jobState, 5);
    EXPECT_EQ(PStr(PrefsBytes(p) + kPageSizeName), "Tabloid (11 x 17 in)");
    // The test set no width or height: both come from the item, 11 x 72 = 792 and 17 x 72 = 1224
    // points.
    EXPECT_EQ(GetPrefsInt(p, kPageWidth), Fixed(792));
    EXPECT_EQ(GetPrefsInt(p, kPageHeight), Fixed(1224));
    EXPECT_EQ(PStr(PrefsBytes(p) + kDuplex + 4), "Duplex Head To Head");
    EXPECT_EQ(PStr(PrefsBytes(p) + kPopup3 + 4), "PDF");
    EXPECT_EQ(PStr(PrefsBytes(p) + kDeliveryName), "Copy to Specified Folder");
    EXPECT_EQ(PStr(PrefsBytes(p) + kPrintPreset), "[Medium Resolution]");
    EXPECT_EQ(GetPrefsByte(p, kAfterFlag1), 9);
    EXPECT_EQ(GetPrefsInt(p, kScale), 65536);  // 100 % shown, 1.0 stored
    // Taken after the first OK, which filled in the names and the page size. The second OK has
    // nothing left to add and must leave the block identical.
    const std::vector<uint8_t> written = Bytes(p);
    Run(kVPS, DialogStep(kVPS, ""));
    ASSERT_EQ(Driver().jobState, 5);
    EXPECT_TRUE(written == Bytes(p));

    // Starts from the block of the runs above, still seen through p, and touches each of the four
    // panels once, so the values below show that a widget on every panel reaches its field.
    Run(kVPS, DialogStep(kVPS, Join({SetW(vpsw::kScale, R"("value": 50)"), SetW(vpsw::kDuplex, R"("select": 0)"),
                               PanelOf(kVPS, 1), SetW(vpsw::kImageData, R"("select": 1)"),
                               SetW(vpsw::kPrintPreset, R"("select": 2)"), PanelOf(kVPS, 2),
                               SetW(vpsw::kPageScope, R"("select": 2)"), PanelOf(kVPS, 3),
                               SetW(vpsw::kDelivery, R"("select": 0)")})));
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(Driver().jobState, 5);
    // 50 % is stored as the factor 0.5, that is 32,768. The popups below follow the item plus 1
    // rule: duplex item 0 gives 1, page scope item 2 gives 3.
    EXPECT_EQ(GetPrefsInt(p, vpsfield::kScale), 32768);
    EXPECT_EQ(GetPrefsInt(p, vpsfield::kDuplex), 1);
    EXPECT_EQ(GetPrefsInt(p, vpsfield::kImageData), 2);
    EXPECT_EQ(PStr(PrefsBytes(p) + vpsfield::kImageData + 4), "Internal Data");
    EXPECT_EQ(PStr(PrefsBytes(p) + vpsfield::kPrintPreset), "[High Resolution]");
    EXPECT_EQ(GetPrefsInt(p, vpsfield::kPageScope), 3);
    EXPECT_EQ(PStr(PrefsBytes(p) + vpsfield::kDeliveryName), "Leave in Folder");
}

// Items 2..16 show the size texts' values and lock the two fields;
// "Document Size + Bleed" follows the bleed; "Custom:" unlocks and keeps.
TEST_F(FormatSetup, PageSizesFollowTheTableTheDocumentAndTheBleed) {
    // Row k - 2 belongs to popup item k, so the 15 rows cover items 2 to 16. Items 0 and 1 depend
    // on the document and item 17 is the free size; they are tried after the loop. Item 15 has
    // half a point to catch rounding to whole points.
    const double sizes[][2] = {{612, 792}, {595, 842}, {612, 1008}, {792, 1224}, {842, 1191},
                               {792, 612}, {842, 595}, {420, 595},  {595, 420},  {396, 612},
                               {612, 396}, {864, 1296}, {864, 1224}, {864, 1296.5}, {864, 1248}};
    struct Widgets {
        const SetupDialogCase* dialog;
        uint32_t popup, width, height, bleed;
        std::size_t nameAt;
    } cases[] = {{&kPPML, ppmlw::kPageSize, ppmlw::kWidth, ppmlw::kHeight, ppmlw::kBleed, ppmlfield::kPageSizeName},
                 {&kVPS, vpsw::kPageSize, vpsw::kWidth, vpsw::kHeight, vpsw::kBleed, vpsfield::kPageSizeName}};
    for (const Widgets& c : cases) {
        SCOPED_TRACE(c.dialog->name);
        std::string actions;
        for (int k = 2; k <= 16; ++k) {
            // A stream prints 612 as "612" and 1296.5 as "1296.5". std::to_string would add zeros
            // to make six decimals.
            std::ostringstream w, h;
            w << sizes[k - 2][0];
            h << sizes[k - 2][1];
            actions += SetW(c.popup, R"("select": )" + std::to_string(k)) + ", " +
                       CheckW(c.width, R"("value": )" + w.str()) + ", " + CheckW(c.height, R"("value": )" + h.str()) +
                       ", " + CheckW(c.width, R"("enabled": false)") + ", ";
        }
        // The document is 612 x 792. A bleed of 9 adds 18, giving 630 x 810, and typing 10 moves
        // the width to 632 at once. "Custom:" keeps 632, while item 0 goes back to 612. The run
        // ends on Tabloid, because item 0 with a bleed of 10 would raise the page-size question on
        // OK.
        actions += Join({SetW(c.bleed, R"("value": 9)"), SetW(c.popup, R"("select": 1)"),
                         CheckW(c.width, R"("value": 630)"), CheckW(c.height, R"("value": 810)"),
                         SetW(c.bleed, R"("text": "10")"), CheckW(c.width, R"("value": 632)"),
                         SetW(c.popup, R"("select": 17)"), CheckW(c.width, R"("enabled": true)"),
                         CheckW(c.height, R"("enabled": true)"), CheckW(c.width, R"("value": 632)"),
                         SetW(c.popup, R"("select": 0)"), CheckW(c.width, R"("value": 612)"),
                         SetW(c.popup, R"("select": 5)")});
        Run(*c.dialog, DialogStep(*c.dialog, actions));
        EXPECT_EQ(Unexpected(), "");
        ASSERT_EQ(Driver().jobState, 5);
        EXPECT_EQ(PStr(PrefsBytes(DriverPrefs()) + c.nameAt), "Tabloid (11 x 17 in)");
    }
}

TEST_F(FormatSetup, PPMLDeliveryGovernsItsRowsAndTheBackupCopyBox) {
    using namespace ppmlw;
    // The saved box state lives outside the dialog and the block, so it is reset here; a value
    // left by an earlier dialog would change what the first steps see.
    PPMLDialogSavedBox() = PPMLSavedBox{};
    // Delivery 2 opens on item 1, the folder choice. In the script below item 0 is the prompt for
    // a folder and item 2 the printer.
    SetPrefsInt(DriverPrefs(), ppmlfield::kDelivery, 2);
    SetPrefsByte(DriverPrefs(), ppmlfield::kBackupCopy, 1);
    SetFolderField(DriverPrefs(), ppmlfield::kDeliveryFolder, Folder("out").string());
    // Folder delivery: the folder rows, not the printer's; "Prompt for
    // Folder" turns the box off and locks it; a printer delivery brings its
    // state back. The box is turned off by hand, then saved off.
    Run(kPPML, DialogStep(kPPML,
                    Join({PanelOf(kPPML, 3), CheckW(kFolder, R"("enabled": true)"),
                          CheckW(kChooseFolder, R"("enabled": true)"), CheckW(kPrinter, R"("enabled": false)"),
                          CheckW(kBackupCopy, R"("state": 2)"), SetW(kDelivery, R"("select": 0)"),
                          CheckW(kBackupCopy, R"("state": 0)"), CheckW(kBackupCopy, R"("enabled": false)"),
                          CheckW(kFolder, R"("enabled": false)"), SetW(kDelivery, R"("select": 2)"),
                          CheckW(kBackupCopy, R"("state": 2)"), CheckW(kPrinter, R"("enabled": true)"),
                          CheckW(kPrinterLabel, R"("enabled": true)"), CheckW(kFolder, R"("enabled": false)"),
                          SetW(kReusable, R"("select": 1)"), CheckW(kReusableFolder, R"("enabled": true)"),
                          SetW(kReusable, R"("select": 0)"), CheckW(kChooseReusable, R"("enabled": false)"),
                          SetW(kBackupCopy, R"("state": 0)"), SetW(kDelivery, R"("select": 0)")}),
                    false));
    EXPECT_EQ(Unexpected(), "");
    // Ending with Escape matters for the next run: the block still holds the backup box on, so
    // "off" can only come from the state saved outside it.
    EXPECT_EQ(Driver().jobState, 0);
    // The saved state outlives the dialog: the next opening restores "off"
    // though the block holds the box on.
    Run(kPPML, DialogStep(kPPML, Join({PanelOf(kPPML, 3), CheckW(kBackupCopy, R"("state": 2)"),
                                 SetW(kDelivery, R"("select": 2)"), CheckW(kBackupCopy, R"("state": 0)")}),
                    false));
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(FormatSetup, LeavingTheZipPanelChecksTheFoldersAndAShorterFolderLeavesNoTrace) {
    using namespace ppmlw;
    // delivery and reusable are stored values, where 2 is the folder choice. Each case gives it to
    // just one of them, and stays is that folder's field, used to see that its panel is still
    // shown.
    struct Case {
        int row;
        int32_t delivery, reusable;
        const char* expect;
        uint32_t stays;
    } cases[] = {{1, 2, 1, "delivery folder does not exist", kFolder},
                 {2, 1, 2, "image objects does not exist", kReusableFolder}};
    for (const Case& c : cases) {
        SetPrefsInt(DriverPrefs(), ppmlfield::kDelivery, c.delivery);
        SetPrefsInt(DriverPrefs(), ppmlfield::kReusableDelivery, c.reusable);
        // Both paths are missing in both cases, so the expected message also tells that the check
        // follows the delivery choice and not merely a bad path in the block.
        SetFolderField(DriverPrefs(), ppmlfield::kDeliveryFolder, (folder / "missing").string());
        SetFolderField(DriverPrefs(), ppmlfield::kReusableFolder, (folder / "missing").string());
        alerts.clear();
        // Selecting panel 0 is the attempt to leave. It must be refused with the alert, so the
        // field on panel 3 is still visible afterwards. Escape then closes the dialog without
        // another check.
        Run(kPPML, DialogStep(kPPML, Join({PanelOf(kPPML, 3), PanelOf(kPPML, 0), CheckW(c.stays, R"("visible": true)")}),
                        false));
        EXPECT_EQ(Unexpected(), "") << "row " << c.row;
        EXPECT_EQ(Alerts(c.expect), 1) << "row " << c.row;
    }
    // A shorter path typed after a longer one; a path too long for its
    // field is refused, never cut.
    const std::string longer = Folder("a-much-longer-folder-name-than-the-next").string();
    const std::string shorter = Folder("b").string();
    SetPrefsInt(DriverPrefs(), ppmlfield::kDelivery, 2);
    SetPrefsInt(DriverPrefs(), ppmlfield::kReusableDelivery, 1);
    SetFolderField(DriverPrefs(), ppmlfield::kDeliveryFolder, longer);
    // With the leading slash this makes 1,101 characters, more than the 1,023 the field can keep.
    const std::string tooLong(1100, 'x');
    alerts.clear();
    // The first OK meets the long path, gives the alert and puts the focus on the folder field.
    // The shorter path is typed there, and the OK that DialogStep adds closes the dialog, so
    // exactly one alert is expected.
    Run(kPPML, DialogStep(kPPML, Join({PanelOf(kPPML, 3), SetW(kFolder, R"("text": "/)" + tooLong + R"(")"),
                                 R"({ "press": "kOKButtonWidgetID" })", R"({ "expectFocus": ")" + W(kFolder) + R"(" })",
                                 SetW(kFolder, R"("text": ")" + shorter + R"(")")})));
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(Driver().jobState, 5);
    EXPECT_EQ(Alerts("delivery folder does not exist"), 1);
    EXPECT_EQ(GetFolderField(DriverPrefs(), ppmlfield::kDeliveryFolder), shorter);
    // A folder field has no length byte: its characters start at byte 0. Everything from the end
    // of the path to the end of the field must be zero, or the rest of the longer path would still
    // be in the block.
    const uint8_t* field = PrefsBytes(DriverPrefs()) + ppmlfield::kDeliveryFolder;
    for (std::size_t i = shorter.size(); i < kFolderFieldSize; ++i) ASSERT_EQ(field[i], 0) << i;
    // The field keeps a path that fits whole only.
    DriverPrefsBlock b{};
    EXPECT_FALSE(SetFolderField(b, 0, std::string(1024, 'y')));
    // 1,023 characters are the limit: one more and the call returns false. Callers must look at
    // the result, since a refused path is not stored in part.
    EXPECT_TRUE(SetFolderField(b, 0, std::string(1023, 'y')));
}

// The choose buttons put the chosen folder into the field at once; a
// chosen path too long for the field is refused, not cut.
TEST_F(FormatSetup, TheChooseButtonsFillTheFolderFields) {
    using namespace ppmlw;
    // Both deliveries are set to the folder choice, because the choose buttons are disabled for
    // the others.
    SetPrefsInt(DriverPrefs(), ppmlfield::kDelivery, 2);
    SetPrefsInt(DriverPrefs(), ppmlfield::kReusableDelivery, 2);
    const std::string out = Folder("chosen-out").string(), images = Folder("chosen-images").string();
    const std::string tooLong = "/" + std::string(1100, 'z');
    alerts.clear();
    // The three folder choosers are answered by the steps after the dialog step, in the order of
    // the presses: out, images, then the long path. After the third press the field must still
    // show out, the last folder that was accepted.
    Run(kPPML, DialogStep(kPPML, Join({PanelOf(kPPML, 3), Act("press", kChooseFolder, R"("keys": [])"),
                                       CheckW(kFolder, R"("text": ")" + out + R"(")"),
                                       Act("press", kChooseReusable, R"("keys": [])"),
                                       CheckW(kReusableFolder, R"("text": ")" + images + R"(")"),
                                       Act("press", kChooseFolder, R"("keys": [])"),
                                       CheckW(kFolder, R"("text": ")" + out + R"(")")})) +
                   R"(, { "choose": "folder", "file": ")" + out + R"(" }, { "choose": "folder", "file": ")" + images +
                   R"(" }, { "choose": "folder", "file": ")" + tooLong + R"(" })");
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(Driver().jobState, 5);
    EXPECT_EQ(Alerts("delivery folder does not exist"), 1);
    EXPECT_EQ(GetFolderField(DriverPrefs(), ppmlfield::kDeliveryFolder), out);
    EXPECT_EQ(GetFolderField(DriverPrefs(), ppmlfield::kReusableFolder), images);
}

// The PDF dialog keeps its folder the same way: a typed path too long for
// the field is refused on its panel and never stored cut.
TEST_F(FormatSetup, ThePDFDialogRefusesAFolderTooLongForItsField) {
    // This dialog is used in one test only, so its case is local. It has a panel switch but shares
    // the layout in which the job name follows the first row label.
    const SetupDialogCase pdf{"PDF", 0x10C, RunPDFSetupDialog, pdfw::kSwitch, pdfw::kFirstRow + 1};
    SetPrefsByte(DriverPrefs(), pdffield::kVT, 1);
    SetPrefsInt(DriverPrefs(), pdffield::kOptimizeMode, 2);
    SetPrefsByte(DriverPrefs(), pdffield::kUsePreflightInfo, 0);
    SetPrefsInt(DriverPrefs(), pdffield::kDelivery, 2);
    // A valid folder is stored first, so the end of the test can tell "left alone" from "emptied".
    const std::string kept = Folder("pdf-out").string();
    SetPrefsFolder(DriverPrefs(), kept);
    alerts.clear();
    // The slash and 1,030 letters make 1,031 characters. OK is refused with the focus on the
    // folder field, and Escape leaves the dialog, so the folder in the block must be the one
    // stored before.
    Run(pdf, DialogStep(pdf, Join({PanelOf(pdf, 1), SetW(pdfw::kFolder, R"("text": "/)" + std::string(1030, 'p') + R"(")"),
                                   R"({ "press": "kOKButtonWidgetID" })",
                                   R"({ "expectFocus": ")" + W(pdfw::kFolder) + R"(" })"}),
                        false));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Alerts("delivery folder does not exist"), 1);
    EXPECT_EQ(Driver().jobState, 0);
    EXPECT_EQ(GetPrefsFolder(DriverPrefs()), kept);
    // The setter follows the same rule by itself: 1,024 characters are refused and the earlier
    // value stays in place.
    EXPECT_FALSE(SetPrefsFolder(DriverPrefs(), std::string(1024, 'q')));
    EXPECT_EQ(GetPrefsFolder(DriverPrefs()), kept);
}

// The checks in their order; each No names its widget.
TEST_F(FormatSetup, PPMLChecksRunInOrder) {
    using namespace ppmlw;
    namespace f = ppmlfield;
    // Stores 18 for "Custom:" together with the size, so the dialog takes width and height from
    // the block. All three arguments are points; the document they are measured against is 612 x
    // 792.
    auto custom = [](double w, double h, double bleed) {
        SetPrefsInt(DriverPrefs(), f::kPageSize, 18);
        SetPrefsInt(DriverPrefs(), f::kPageWidth, Fixed(w));
        SetPrefsInt(DriverPrefs(), f::kPageHeight, Fixed(h));
        SetPrefsInt(DriverPrefs(), f::kBleed, Fixed(bleed));
    };
    // An empty name and a page below the document with its bleed: 51,
    // then 39; No stays on the page-size popup.
    custom(620, 800, 9);
    alerts.clear();
    // One OK brings both messages. With a bleed of 9 the page would have to be 630 x 810, and 620
    // x 800 is too small. The job-name message needs no step of its own; the size question does,
    // and button 2 is No.
    Run(kPPML, DialogStep(kPPML, Join({SetW(kJobName, R"("text": "")"), R"({ "press": "kOKButtonWidgetID" })",
                                 R"({ "expectFocus": ")" + W(kPageSize) + R"(" })"}),
                    false) +
                   R"(, { "alert": { "contains": "with its bleed" }, "press": 2 })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Alerts("enter a job name"), 1);
    EXPECT_EQ(Driver().jobState, 0);
    // Without a bleed the question is 40; exactly the document plus twice
    // the bleed asks nothing.
    custom(600, 792, 0);
    // The width of 600 is below 612, while the height of 792 just fits. Button 1 is Yes, so the
    // same OK goes on and the state reaches 5.
    Run(kPPML, DialogStep(kPPML, "") + R"(, { "alert": { "contains": "smaller than the document." }, "press": 1 })");
    EXPECT_EQ(Driver().jobState, 5);
    EXPECT_EQ(Unexpected(), "");
    custom(630, 810, 9);
    // The alert list read below covers everything since the last clearing, so the question from
    // the run before has to go first.
    host::ui::Driver()->ClearEvents();
    Run(kPPML, DialogStep(kPPML, ""));
    EXPECT_EQ(Driver().jobState, 5);
    EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).empty());
    // External data to a folder without the container: 43 on the delivery.
    SetPrefsInt(DriverPrefs(), f::kDelivery, 2);
    // The folder exists, so the folder check passes and the missing container is the one thing
    // left to complain about.
    SetFolderField(DriverPrefs(), f::kDeliveryFolder, Folder("out").string());
    SetPrefsInt(DriverPrefs(), f::kDataMode, 1);
    SetPrefsByte(DriverPrefs(), f::kContainer, 0);
    alerts.clear();
    // The first OK fails and puts the focus on the delivery. Ticking the container box on panel 1
    // removes the cause, and the final OK succeeds with the same folder and data choice.
    Run(kPPML, DialogStep(kPPML, Join({R"({ "press": "kOKButtonWidgetID" })", R"({ "expectFocus": ")" + W(kDelivery) + R"(" })",
                                 PanelOf(kPPML, 1), SetW(kContainer, R"("state": 2)")})));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Alerts("inside a container"), 1);
    EXPECT_EQ(Driver().jobState, 5);
    // A page with a layer rule and pre-rendering on: No stays on the
    // pre-render popup, Yes runs the job without pre-rendering.
    merge.ruleKinds[2] = {27};
    // Value 2 is "Document Pages Only", which has pre-rendering on. The flag in the next line is
    // cleared so that the No run can be seen to leave it alone and the Yes run to set it.
    SetPrefsInt(DriverPrefs(), f::kOptimizeMode, 2);
    Driver().job.withoutPrerender = false;
    Run(kPPML, DialogStep(kPPML, Join({R"({ "press": "kOKButtonWidgetID" })", R"({ "expectFocus": ")" + W(kOptimizeMode) + R"(" })"}),
                    false) +
                   R"(, { "alert": { "contains": "without pre-rendering" }, "press": 2 })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_FALSE(Driver().job.withoutPrerender);
    // The same dialog again, now with Yes: OK completes, and the choice is recorded in the job,
    // not in the preferences.
    Run(kPPML, DialogStep(kPPML, "") + R"(, { "alert": { "contains": "without pre-rendering" }, "press": 1 })");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Driver().jobState, 5);
    EXPECT_TRUE(Driver().job.withoutPrerender);
    // "Off" asks nothing.
    merge.ruleKinds.clear();
    SetPrefsInt(DriverPrefs(), f::kOptimizeMode, 1);
    // A rule is put back on purpose. With a rule still in the merge data, the missing question can
    // only be due to the mode being 1. The page of 630 x 810 and the ticked container are still in
    // the block, so the other checks stay quiet as well.
    merge.ruleKinds[1] = {25};
    host::ui::Driver()->ClearEvents();
    Run(kPPML, DialogStep(kPPML, ""));
    EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).empty());
}

TEST_F(FormatSetup, VPSChecksTheZipBoxForExternalDataAndTheCommonRows) {
    using namespace vpsw;
    namespace f = vpsfield;
    SetPrefsInt(DriverPrefs(), f::kDelivery, 2);
    // The folder exists, so the refusal below comes from the missing ZIP box and not from the
    // folder.
    SetFolderField(DriverPrefs(), f::kDeliveryFolder, Folder("vps").string());
    SetPrefsInt(DriverPrefs(), f::kImageData, 1);
    SetPrefsByte(DriverPrefs(), f::kZip, 0);
    alerts.clear();
    // External data without the ZIP box fails on the delivery; "Internal
    // Data" passes.
    Run(kVPS, DialogStep(kVPS, Join({R"({ "press": "kOKButtonWidgetID" })", R"({ "expectFocus": ")" + W(kDelivery) + R"(" })",
                               PanelOf(kVPS, 1), SetW(kImageData, R"("select": 1)")})));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Alerts("inside a container"), 1);
    EXPECT_EQ(Driver().jobState, 5);
    // Kind 2 with no pages number: 13 on the pages field.
    alerts.clear();
    // "Internal Data" is still stored from the run before, so the ZIP check does not get in the
    // way. Item 1 of the kind popup stands for kind 2, which needs a page number; the empty field
    // stops OK once, and 4 lets it through.
    Run(kVPS, DialogStep(kVPS, Join({SetW(kKindPopup, R"("select": 1)"), SetW(kPagesField, R"("text": "")"),
                               R"({ "press": "kOKButtonWidgetID" })", R"({ "expectFocus": ")" + W(kPagesField) + R"(" })",
                               SetW(kPagesField, R"("text": "4")")})));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Alerts("number of pages"), 1);
    EXPECT_EQ(DriverPrefs().outputKind, 2);
    EXPECT_EQ(DriverPrefs().pagesPerJob, 4);
}

// Outside English the labels of the job name and the output kind are 50
// points wider and their fields start 50 later; FatPS keeps the layout of
// its resources whatever the language.
TEST_F(FormatSetup, TheFirstRowsFollowTheLanguageExceptInFatPS) {
    // byLanguage tells whether the dialog moves its first rows; it is false for FatPS alone.
    struct Case {
        const SetupDialogCase* dialog;
        uint32_t firstRow;
        bool byLanguage;
    } cases[] = {{&kOptPS, optpsw::kFirstRow, true}, {&kPPML, ppmlw::kFirstRow, true},
                 {&kVPS, vpsw::kFirstRow, true}, {&kFatPS, fatpsw::kFirstRow, false}};
    // Builds a check of left, top, right and bottom, in that order. The first four widgets of each
    // dialog are the job name label and field, then the kind label and popup.
    auto frame = [](uint32_t widget, int l, int t, int r, int b) {
        return CheckW(widget, "\"frame\": [" + std::to_string(l) + ", " + std::to_string(t) + ", " + std::to_string(r) +
                                  ", " + std::to_string(b) + "]");
    };
    for (const Case& c : cases) {
        for (bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.dialog->name) + (english ? " in English" : " in another language"));
            // Set before the dialog opens, because the rows take their places while it is being
            // set up.
            Driver().englishUI = english;
            // 50 applies to a non-English run of a dialog that follows the language. A label then
            // ends at 174 instead of 124 and its field starts at 179 instead of 129. The right
            // edges, 452 and 281, stay, so the fields get narrower.
            const int w = english || !c.byLanguage ? 0 : 50;
            Run(*c.dialog, DialogStep(*c.dialog, Join({frame(c.firstRow, 7, 10, 124 + w, 26),
                                                       frame(c.firstRow + 1, 129 + w, 8, 452, 28),
                                                       frame(c.firstRow + 2, 7, 41, 124 + w, 57),
                                                       frame(c.firstRow + 3, 129 + w, 39, 281, 59)}),
                                      false));
            EXPECT_EQ(Unexpected(), "");
        }
    }
}

// Ctrl+F2 on a master box shows the hidden boxes and leaves the master as
// it was; a plain click makes the governed boxes follow their master.
TEST_F(FormatSetup, HiddenOptionsShowOnlyAfterACtrlF2Click) {
    struct Case {
        const SetupDialogCase* dialog;
        int panel;
        uint32_t master, governed, otherMaster, otherGoverned;
    } cases[] = {
        {&kPPML, 2, ppmlw::kPrerender, ppmlw::kPrerenderDetail, ppmlw::kAdvancedMaster, ppmlw::kAdvanced6},
        {&kPPML, 2, ppmlw::kAdvancedMaster, ppmlw::kAdvanced1 + 1, ppmlw::kPrerender, ppmlw::kPrerenderDetail},
        {&kVPS, 2, vpsw::kOptionA, vpsw::kOptionADetail, vpsw::kOptionB, vpsw::kOptionB4},
        {&kVPS, 2, vpsw::kOptionB, vpsw::kOptionB1, vpsw::kOptionA, vpsw::kOptionADetail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog->name) + " " + W(c.master));
        // Each case starts from the defaults with all four masters off, so the first click on a
        // master turns it on whatever the default is. The fields of both formats are in the same
        // block, which is why all four can be cleared for either dialog.
        SetDefaultDriverPrefs(DriverPrefs());
        SetPrefsByte(DriverPrefs(), ppmlfield::kPrerender, 0);
        SetPrefsByte(DriverPrefs(), ppmlfield::kAdvancedOptions, 0);
        SetPrefsByte(DriverPrefs(), vpsfield::kOptionA, 0);
        SetPrefsByte(DriverPrefs(), vpsfield::kOptionB, 0);
        // Enabled and visible are separate. Plain clicks enable and disable the governed box while
        // it stays hidden. The Ctrl+F2 click leaves the master at 0 and shows the boxes of both
        // masters, still disabled. The next plain click enables the governed box; the other
        // master's box stays disabled, because that master is still off.
        Run(*c.dialog,
            DialogStep(*c.dialog,
                 Join({PanelOf(*c.dialog, c.panel), CheckW(c.governed, R"("visible": false)"),
                       SetW(c.master, R"("state": 2)"), CheckW(c.governed, R"("visible": false)"),
                       CheckW(c.governed, R"("enabled": true)"), SetW(c.master, R"("state": 0)"),
                       CheckW(c.governed, R"("enabled": false)"),
                       Act("set", c.master, R"("state": 2, "keys": ["ctrl", "f2"])"), CheckW(c.master, R"("state": 0)"),
                       CheckW(c.governed, R"("visible": true)"), CheckW(c.otherGoverned, R"("visible": true)"),
                       CheckW(c.governed, R"("enabled": false)"), SetW(c.master, R"("state": 2)"),
                       CheckW(c.governed, R"("enabled": true)"), CheckW(c.governed, R"("visible": true)"),
                       CheckW(c.otherGoverned, R"("enabled": false)")}),
                 false));
        EXPECT_EQ(Unexpected(), "");
    }
}

// The document's own size with a bleed is smaller than the document with
// its bleed: the user goes on.
const std::string kBleedQuestionYes = R"({ "alert": { "contains": "with its bleed" }, "press": 1 })";

// A preset stores the whole settings area and gives it back; a flattener
// (print) preset that is gone selects the second item.
TEST_F(FormatSetup, PresetsStoreAndRestoreTheWholeSettingsArea) {
    // The offsets describe where the block keeps its presets. The settings run from current to
    // currentName, the name takes 256 bytes, and the slots follow. For PPML that is 6056 - 348 =
    // 5,708 bytes, the same as a slot of 5,968 without its 260-byte head.
    struct Case {
        const SetupDialogCase* dialog;
        uint32_t presets, bleed, flattener;
        int flattenerPanel;
        std::size_t current, size, currentName, firstSlot, slotSize, flattenerAt;
    } cases[] = {
        {&kPPML, ppmlw::kPresets, ppmlw::kBleed, ppmlw::kFlattener, 1, 348, kPPMLSettingsSize, 6056, 6312, 5968,
         ppmlfield::kFlattener},
        {&kVPS, vpsw::kPresets, vpsw::kBleed, vpsw::kPrintPreset, 1, 304712, kVPSSettingsSize, 309392, 309648, 4940,
         vpsfield::kPrintPreset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog->name);
        SetDefaultDriverPrefs(DriverPrefs());
        uint8_t* block = PrefsBytes(DriverPrefs());
        // No preset has this name, so the popup has to fall back to item 1, the second one. OK
        // then stores that item's name, as checked after the run.
        PutPStr(DriverPrefs(), c.flattenerAt, "[Gone]");
        // Saved under a new name with a bleed of 7.
        Run(*c.dialog, DialogStep(*c.dialog, Join({PanelOf(*c.dialog, c.flattenerPanel), CheckW(c.flattener, R"("select": 1)"),
                                             PanelOf(*c.dialog, 0), SetW(c.bleed, R"("value": 7)"),
                                             SetW(c.presets, R"("selectText": "Save Preset As...")")})) +
                           ", " + NameDialogStep("Mine") + ", " + kBleedQuestionYes);
        EXPECT_EQ(Unexpected(), "");
        ASSERT_EQ(Driver().jobState, 5);
        EXPECT_EQ(PStr(block + c.currentName), "Mine");
        // Starts at -1 so that a name found in no slot fails the assertion below instead of being
        // read as slot 0.
        int32_t mine = -1;
        for (int32_t i = 0; i < 50; ++i) {
            // A slot begins with a byte that is 1 when it is in use, has its name at byte 2 and
            // its copy of the settings at byte 260. Only slots in use count, whatever name an
            // unused one may hold.
            const uint8_t* slot = block + c.firstSlot + std::size_t(i) * c.slotSize;
            if (slot[0] == 1 && PStr(slot + 2) == "Mine") mine = i;
        }
        ASSERT_GE(mine, 0);
        const uint8_t* slot = block + c.firstSlot + std::size_t(mine) * c.slotSize;
        // Saving copies the settings as they stand, so the slot must equal the current area after
        // OK, including the bleed of 7 and the replaced flattener preset.
        EXPECT_EQ(std::memcmp(slot + 260, block + c.current, c.size), 0);
        EXPECT_EQ(PStr(block + c.flattenerAt), "[Medium Resolution]");
        // Another preset, then this one again: the whole area comes back.
        const std::vector<uint8_t> saved(slot + 260, slot + 260 + c.size);
        // Choosing "Default" overwrites the current settings, seen by the bleed going to 0, and
        // choosing "Mine" brings 7 back. With that bleed the document needs 626 x 806, so OK asks
        // about the size again and the last step answers Yes.
        Run(*c.dialog, DialogStep(*c.dialog, Join({SetW(c.presets, R"("selectText": "Default")"),
                                             CheckW(c.bleed, R"("value": 0)"),
                                             SetW(c.presets, R"("selectText": "Mine")"),
                                             CheckW(c.bleed, R"("value": 7)")})) +
                           ", " + kBleedQuestionYes);
        EXPECT_EQ(Unexpected(), "");
        EXPECT_EQ(std::memcmp(saved.data(), block + c.current, c.size), 0);
    }
}

TEST_F(FormatSetup, PostScriptDialogsKeepTheirHeaderFields) {
    DriverPrefsBlock& p = DriverPrefs();
    p.opsOutputToDisk = 1;
    p.opsOptimizeMode = 2;
    p.opsImageCache = 1;
    p.opsSuppressProgress = 0;
    // An unusual value in a byte that no widget shows: a dialog that cleared it or wrote a box
    // there would be noticed.
    p.byte77 = 0x33;
    // Written by offset here and read back below as opsFlattenerPreset, so the test also ties that
    // member to offset 90.
    PutPStr(p, 90, "[Kept]");
    // OptPS: a stored mode 2 shows item 1 and is stored back as 2; the
    // byte at 77 and the name at 90 are carried.
    const std::vector<uint8_t> before = Bytes(p);
    // Popup items count from 0 and stored modes from 1, so mode 2 must show item 1. The checks
    // change nothing, and the OK must give back the same bytes.
    Run(kOptPS, DialogStep(kOptPS, Join({CheckW(optpsw::kOptimizeMode, R"("select": 1)"),
                                   CheckW(optpsw::kOutputToDisk, R"("state": 2)")})));
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(Driver().jobState, 5);
    EXPECT_TRUE(before == Bytes(p));
    // All four widgets get the opposite or another value, so each field has to change. Item 2 is
    // stored as 3, and the box state 2 as 1.
    Run(kOptPS, DialogStep(kOptPS, Join({SetW(optpsw::kOutputToDisk, R"("state": 0)"), SetW(optpsw::kOptimizeMode, R"("select": 2)"),
                                   SetW(optpsw::kImageCache, R"("state": 0)"),
                                   SetW(optpsw::kSuppressProgress, R"("state": 2)")})));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(p.opsOutputToDisk, 0);
    EXPECT_EQ(p.opsOptimizeMode, 3);
    EXPECT_EQ(p.opsImageCache, 0);
    EXPECT_EQ(p.opsSuppressProgress, 1);
    EXPECT_EQ(p.byte77, 0x33);
    EXPECT_EQ(PStr(p.opsFlattenerPreset), "[Kept]");

    // FatPS: its two boxes and its choice.
    p.fatpsOption1 = 1;
    p.fatpsOption2 = 0;
    // Stored 3 is item 2, the same shift by one as in the other popups.
    p.fatpsChoice = 3;
    const std::vector<uint8_t> fat = Bytes(p);
    Run(kFatPS, DialogStep(kFatPS, CheckW(fatpsw::kChoice, R"("select": 2)")));
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(Driver().jobState, 5);
    EXPECT_TRUE(fat == Bytes(p));
    // Both boxes swap their values and the choice goes to item 0, stored as 1. A mix-up of the two
    // boxes would leave them at 1 and 0.
    Run(kFatPS, DialogStep(kFatPS, Join({SetW(fatpsw::kOption1, R"("state": 0)"), SetW(fatpsw::kOption2, R"("state": 2)"),
                                   SetW(fatpsw::kChoice, R"("select": 0)")})));
    EXPECT_EQ(p.fatpsOption1, 0);
    EXPECT_EQ(p.fatpsOption2, 1);
    EXPECT_EQ(p.fatpsChoice, 1);
}

TEST_F(FormatSetup, PostScriptDialogsRunTheCommonChecksAndCancelLeavesTheBlock) {
    for (const SetupDialogCase* d : {&kOptPS, &kFatPS}) {
        SCOPED_TRACE(d->name);
        // Both dialogs lay out their common rows alike, so the tests count from the first one: 1
        // is the job name, 3 the output kind and 4 the number of pages.
        const uint32_t first = d == &kOptPS ? optpsw::kFirstRow : fatpsw::kFirstRow;
        // The run for the first dialog leaves kind 2 behind. Back at 1, the second dialog has to
        // store the change itself.
        DriverPrefs().outputKind = 1;
        alerts.clear();
        // An empty name (51) and kind 2 without pages (13, with a beep):
        // the dialog stays on the pages field.
        Run(*d, DialogStep(*d, Join({SetW(first + 1, R"("text": "")"), SetW(first + 3, R"("select": 1)"),
                               SetW(first + 4, R"("text": "")"), R"({ "press": "kOKButtonWidgetID" })",
                               R"({ "expectFocus": ")" + W(first + 4) + R"(" })", SetW(first + 1, R"("text": "Job: 1")"),
                               SetW(first + 4, R"("text": "3")")})));
        EXPECT_EQ(Unexpected(), "");
        // Both messages come from the one refused OK. The empty name does not end the checks, and
        // the focus is left by the later check on the pages field.
        EXPECT_EQ(Alerts("enter a job name"), 1);
        EXPECT_EQ(Alerts("number of pages"), 1);
        EXPECT_EQ(DriverPrefs().outputKind, 2);
        EXPECT_EQ(DriverPrefs().pagesPerJob, 3);
        // The job name has a length byte in front, so the string is built from the count and not
        // from a closing zero.
        const std::string name(reinterpret_cast<const char*>(Work().jobName + 1), Work().jobName[0]);
        // The name becomes file names: nothing a file name cannot hold.
        EXPECT_EQ(name.rfind("Job", 0), 0u) << name;
        // The script typed "Job: 1", whose colon must be gone from the name that is kept.
        EXPECT_EQ(name.find(':'), std::string::npos) << name;
        // Escape comes after a real change, the kind popup moved to item 2. The block must still
        // match this copy, so widgets may not write to it before OK.
        const std::vector<uint8_t> before = Bytes(DriverPrefs());
        Run(*d, DialogStep(*d, SetW(first + 3, R"("select": 2)"), false));
        EXPECT_EQ(Driver().jobState, 0);
        EXPECT_TRUE(before == Bytes(DriverPrefs()));
    }
}

namespace {

// A fixed list, so the popup items have known positions whatever printers the machine has: "Local
// B" is item 1 and the default, "Net C", is item 2.
struct SetupPrinterList final : osprint::PrinterBackend {
    std::vector<std::string> printers{"Local A", "Local B", "Net C"};
    int EnumeratePrinters(std::vector<std::string>& names) override {
        names = printers;
        return 0;
    }
    bool DefaultPrinter(std::string& name) override {
        name = "Net C";
        return true;
    }
    // No job is started: the test opens the dialog, looks at the popup and cancels.
    std::unique_ptr<osprint::RawPrintJob> StartJob(const std::string&, const std::string&, bool) override {
        return nullptr;
    }
};

}  // namespace

// The printer popup selects the stored printer, else the default one.
TEST_F(FormatSetup, ThePrinterPopupSelectsTheStoredPrinterElseTheDefault) {
    SetupPrinterList printers;
    // The backend is registered by address, and printers is a local object. It has to be
    // unregistered at the end of the test, before the object goes away.
    osprint::SetPrinterBackend(&printers);
    struct Case {
        const SetupDialogCase* dialog;
        uint32_t popup;
        std::size_t at;
        const char* stored;
        // The expected item. A stored name that is in the list gives its own position; "Gone" and
        // the empty name both give 2, the default printer.
        int32_t selected;
    } cases[] = {{&kPPML, ppmlw::kPrinter, ppmlfield::kPrinterName, "Local B", 1},
                 {&kPPML, ppmlw::kPrinter, ppmlfield::kPrinterName, "Gone", 2},
                 {&kVPS, vpsw::kPrinter, vpsfield::kPrinterName, "Local A", 0},
                 {&kVPS, vpsw::kPrinter, vpsfield::kPrinterName, "", 2}};
    // The expectations in this loop do not stop the test when they fail, so the line that
    // unregisters the backend is still reached.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog->name) + " " + c.stored);
        PutPStr(DriverPrefs(), c.at, c.stored);
        Run(*c.dialog, DialogStep(*c.dialog, Join({PanelOf(*c.dialog, 3),
                                                   CheckW(c.popup, R"("select": )" + std::to_string(c.selected))}),
                                  false));
        EXPECT_EQ(Unexpected(), "");
    }
    osprint::SetPrinterBackend(nullptr);
}

TEST_F(FormatSetup, TheVPSReportUsesItsKeysAndThePrinterTitle) {
    const ReportDialogFormat& f = VPSReportFormat();
    // The keys begin with the second prefix of the build, in hexadecimal, followed by the VPS
    // report's own stem. Another format's keys would fail here even if their texts were alike.
    EXPECT_EQ(std::string(f.keys().outputTimeTitle).rfind(HexOf(kDriverBuild.secondPrefix) + "kCVPDVPSReport", 0), 0u);
    // Stored delivery 3 is the printer and 1 leaves the files in the folder, so the loop covers a
    // report with the printer sentence and one without it.
    for (int32_t delivery : {3, 1}) {
        SetPrefsInt(DriverPrefs(), vpsfield::kDelivery, delivery);
        Work().filesWrittenCount = 1;
        // One file line, with a tab before and a carriage return after the name; the count set
        // above has to agree with it.
        Work().filesWritten = "\tvps.ps\r";
        Driver().jobState = 41;
        // The first press puts the report on the clipboard, where the test reads it, and OK then
        // closes the dialog. The state moves from 41 to 44.
        hosttest::LoadUIScript(R"([ { "dialog": 259, "plugin": ")" + W(0) + R"(", "do": [ { "press": ")" + W(0x153) +
                               R"(" }, { "press": "kOKButtonWidgetID" } ] } ])");
        RunReportDialog(f);
        EXPECT_EQ(Unexpected(), "");
        EXPECT_EQ(Driver().jobState, 44);
        InterfacePtr<IHostClipboard> clipboard(GetExecutionContextSession(), IID_IHOSTCLIPBOARD);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(clipboard && clipboard->GetFlavor(kUnicodeTextExternalFlavor, &bytes));
        const std::string text(bytes.begin(), bytes.end());
        // One comparison covers both directions: the sentence must be there for delivery 3 and
        // must be missing for delivery 1.
        EXPECT_EQ(text.find("sent to the printer") != std::string::npos, delivery == 3) << text;
        EXPECT_NE(text.find("Output time:"), std::string::npos);
    }
}

TEST_F(FormatSetup, TheElementItemsAndSizeTextsHaveTexts) {
    for (int n = 1; n <= 3; ++n) {
        for (const char* stem : {"PPMLDialogOutputPanelPPMLElementsFormatPopupItem", "PPMLDialogOutputPanelPPMLElementsOPIPopupItem"}) {
            // The format popup has two items and the OPI popup three, so there is no third format
            // key to look up.
            if (n == 3 && std::string(stem).find("Format") != std::string::npos) continue;
            const std::string key = DriverKey((stem + std::to_string(n)).c_str());
            // A key without an entry in the string table comes back unchanged, so a result that
            // differs from the key proves that a text exists.
            EXPECT_NE(PMString(key.c_str(), PMString::kTranslateDuringCall).GetUTF8String(), key);
        }
    }
    int32_t w = 0, h = 0;
    // Takes the popup item counted from 0, not the stored value, and gives fixed-point numbers.
    // Item 15 has the half point, 1296.5 x 65,536 = 84,967,424. Item 17, "Custom:", has no size of
    // its own, so the call returns false.
    ASSERT_TRUE(PageSizeOfItem(2, &w, &h));
    EXPECT_EQ(w, Fixed(612));
    EXPECT_EQ(h, Fixed(792));
    ASSERT_TRUE(PageSizeOfItem(15, &w, &h));
    EXPECT_EQ(h, Fixed(1296.5));
    EXPECT_FALSE(PageSizeOfItem(17, &w, &h));
}

// Each build opens its own set-up dialog in state 2 of an interactive job:
// Cancel ends the job there, before any merge request and without a
// report.
TEST(BuildSetupSteps, PPMLAndOPSJobsOpenTheirOwnSetUpDialogs) {
    // The prefix and offset together name the controller the job must bring up, 0x101E1E for PPML
    // and 0x18372B for OPS. view is the dialog number expected in the event.
    struct Case {
        const char* plugIn;
        uint32_t prefix, controller;
        int32_t view;
    } cases[] = {{"CorvanePPML", 0x101E00, 0x1E, 255}, {"CorvaneOPS", 0x183700, 0x2B, 262}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plugIn);
        jobtest::LoadedBuildJob job;
        // An automated job would have nobody to answer the dialog, so the job is made interactive.
        job.automated = false;
        std::string unexpected;
        // Starts at 1 so that the later check fails if the finished callback does not run or stops
        // early: an ASSERT inside the lambda leaves only the lambda, not the test.
        std::size_t remaining = 1;
        std::vector<std::string> dialogs;
        // Runs before the job, so the script is in place when the dialog opens. It has a single
        // step, which presses Escape. The ID is built from the prefix of the case, as W() would
        // use that of the driver build.
        job.prepare = [&](IModuleInterface*, standin::IStandInControl*) {
            host::ui::Driver()->ClearEvents();
            hosttest::LoadUIScript(R"([ { "controller": ")" + HexOf(c.prefix + c.controller) +
                                   R"(", "do": [ { "key": "escape" } ] } ])");
        };
        std::string vpsRecords, fatpsRecords;
        job.finished = [&](standin::IStandInControl*) {
            // The VPS and FatPS dialogs, which no build opens, are carried
            // by this build under its own IDs and keys.
            InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
            // The string service supplies the locale with which the FatPS view is looked up
            // further down. Without either service nothing after this can work, so the callback
            // stops here.
            InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
            ASSERT_TRUE(mgr && strings);
            InterfacePtr<IDialog> vps(mgr->CreateNewDialogFromCreator(ClassID{c.prefix + vpsw::kCreatorClass}));
            ASSERT_TRUE(vps);
            InterfacePtr<IPanelSwitcher> switcher(vps->QueryPanelSwitcher());
            ASSERT_TRUE(switcher);
            // The switcher learns its panel service first, since that is where SelectPanel finds
            // the panel. The panel is selected before the fields are initialised, because the row
            // read below belongs to it.
            switcher->SetPanelService(ServiceID{c.prefix + vpsw::kPanelService});
            EXPECT_TRUE(switcher->SelectPanel(WidgetID{c.prefix + vpsw::kSetupPanel}, false));
            InterfacePtr<IDialogController> vpsController(vps, IID_IDIALOGCONTROLLER);
            ASSERT_TRUE(vpsController);
            vpsController->InitializeDialogFields();
            InterfacePtr<IPanelControlData> vpsPanel(vps, IID_IPANELCONTROLDATA);
            vpsRecords = GetWidgetText(vpsPanel, WidgetID{c.prefix + vpsw::kFirstRow + 7}).GetUTF8String();
            // FatPS has no panels and is made straight from its view resource. Neither dialog is
            // opened here: creating it and initialising its fields is enough to show that its
            // resources and keys are there.
            InterfacePtr<IDialog> fatps(mgr->CreateNewDialog(
                ResourceLocator(strings->GetUILocale().GetUTF8String(), PluginID{c.prefix}, kViewRsrcType,
                                RsrcID{static_cast<uint32_t>(fatpsw::kView)}, 1),
                IDialog::kMovableModal));
            ASSERT_TRUE(fatps);
            InterfacePtr<IDialogController> fatpsController(fatps, IID_IDIALOGCONTROLLER);
            ASSERT_TRUE(fatpsController);
            fatpsController->InitializeDialogFields();
            InterfacePtr<IPanelControlData> fatpsPanel(fatps, IID_IPANELCONTROLDATA);
            fatpsRecords = GetWidgetText(fatpsPanel, WidgetID{c.prefix + fatpsw::kFirstRow + 7}).GetUTF8String();
            // Gathered inside the callback, into variables of the test, so that the checks can
            // follow once the job is over.
            unexpected = hosttest::UnexpectedUIEvents();
            remaining = host::ui::Driver()->RemainingSteps();
            for (const auto& e : hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog)) dialogs.push_back(e.subject);
        };
        // Runs the whole job with both callbacks and returns the selectors it called. The strings
        // and counts captured above are filled in when this returns.
        const auto calls = jobtest::SelectorsOf(jobtest::RunLoadedBuildJob(c.plugIn, c.prefix, job));
        EXPECT_EQ(unexpected, "");
        EXPECT_EQ(remaining, 0u);
        // Only the set-up dialog came up: no report followed the Cancel.
        ASSERT_FALSE(dialogs.empty());
        for (const std::string& d : dialogs) EXPECT_EQ(d, dialogs[0]);
        // The event names a dialog as plug-in and view number, for example "0x101E00/255", which
        // tells this build's own dialog from the other one's.
        EXPECT_NE(dialogs[0].find(HexOf(c.prefix) + "/" + std::to_string(c.view)), std::string::npos) << dialogs[0];
        // No working copy was asked for, no report logged.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), 530), 0) << ::testing::PrintToString(calls);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), 1214), 0);
        // This line of text is filled in during initialisation, so the English beginning shows
        // that the dialog found its strings under the build's own keys.
        EXPECT_EQ(vpsRecords.rfind("Records ", 0), 0u) << vpsRecords;
        EXPECT_EQ(fatpsRecords.rfind("Records ", 0), 0u) << fatpsRecords;
    }
}
