// EPS export through the print pipeline: one page, the draw list through
// the draw events, the bounding boxes with the bleed, fonts as resources,
// omit-EPS, placing the file again; its preferences, the workspace integer
// preference, the show-alerts switch and the progress display around a
// print; the flattener preset list.
#include <cstdio>
#include <cstring>
#include <map>

#include "DrawEventDispatcher.h"
#include "EPSExport.h"
#include "FlattenerPresetList.h"
#include "CmdUtils.h"
#include "ICommand.h"
#include "IEPSExportPrefs.h"
#include "IFlattenerPresetList.h"
#include "IIntData.h"
#include "IPlaceFileUtils.h"
#include "IProgressService.h"
#include "IShowAlertsSetting.h"
#include "OutputTestSupport.h"
#include "PDFExportIDs.h"
#include "PlaceReaders.h"
#include "PrintCommand.h"
#include "SessionWorkspace.h"

using namespace outputtest;
using hosttest::TestHost;

namespace {

// Runs EPS exports on small layouts and checks the files written, both as text and through
// Ghostscript. The export command takes just a document and a path, so a test first stores its
// choices in the session's preferences, then exports and reads the file back. Draw handlers
// registered with the session's dispatcher choose the items, while setup providers handed to a
// print command watch the job or pick its page. The remaining tests set preferences through
// commands and compare them with what the session workspace reports, and look flattener presets up
// by index and by name.
const char* kEdgePage = R"({"format": "corvane-layout", "version": 1,
  "swatches": [{"name": "First", "cmyk": [10, 20, 30, 40]}],
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [300, 200]}], "items": [
    {"type": "frame", "content": "text", "bounds": [-9, -9, 150, 60], "fill": "First",
     "text": {"paragraphs": [{"runs": [{"text": "Kept words", "font": "DejaVu Sans"}]}]}},
    {"type": "frame", "content": "text", "bounds": [160, 100, 290, 190],
     "text": {"paragraphs": [{"runs": [{"text": "Dropped words", "font": "Nimbus Sans"}]}]}},
    {"type": "frame", "content": "graphic", "bounds": [160, 10, 260, 90],
     "items": [{"type": "eps", "bounds": [160, 10, 260, 90], "file": "@FIXTURES@/placed.eps"}]}]},
   {"pages": [{"size": [300, 200]}], "items": [
    {"type": "frame", "content": "text", "bounds": [10, 10, 200, 60],
     "text": {"paragraphs": [{"runs": [{"text": "Second page", "font": "DejaVu Sans"}]}]}}]}]})";

// Keeps every item of `db` out that is not in `list` (nor inside one).
class DrawList : public IDrwEvtHandler {
public:
    // Climbs from the item being drawn through its parents, so listing a frame also lets its
    // content through. The result 1 keeps an item out, 0 lets it draw.
    int32_t HandleDrawEvent(int32_t event, const DrawEventData& data) override {
        // An empty list filters nothing, and drawing without the output flag is left alone.
        if (event != kDrawShapeEvent || !(data.flags & kDrawForOutputFlag) || list.empty()) return 0;
        for (UID u = data.item.GetUID(); u != kInvalidUID; u = host::layout::Parent(data.item.GetDataBase(), u))
            if (std::find(list.begin(), list.end(), u) != list.end()) return 0;
        // What is not a page item gets 0 even when unlisted; otherwise a container above a listed
        // item could be stopped and the item lost with it.
        return host::layout::IsPageItem(data.item.GetDataBase(), data.item.GetUID()) ? 1 : 0;
    }
    // To be filled before the export starts; the handler reads it at each shape event.
    std::vector<UID> list;
};

// Reads the four numbers after the first occurrence of `comment`, which must include its colon
// because parsing starts right behind it. Returns false when the comment is absent or fewer than
// four numbers follow; `v` may then be unset or partly set.
bool ReadBox(const std::string& text, const char* comment, double v[4]) {
    const std::size_t at = text.find(comment);
    return at != std::string::npos &&
           std::sscanf(text.c_str() + at + std::strlen(comment), " %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) == 4;
}

// Gives each test its own host and a freshly opened two-page document, so page items changed or
// placed by one test do not reach the next.
class EpsExport : public ::testing::Test {
protected:
    // Must stay declared before `doc`: members are initialised in order, and opening the
    // description needs the running host.
    TestHost host{NoPlugIns()};
    UIDRef doc = OpenDescription(kEdgePage);
    IDataBase* DB() { return doc.GetDataBase(); }
    // `page` counts from 0. The result holds the items of the whole spread, which here equals the
    // page because each spread has one page.
    std::vector<UID> PageItems(int page) {
        const UID p = host::layout::DocumentPages(DB()).at(std::size_t(page));
        return host::layout::SpreadItems(DB(), host::layout::SpreadOf(DB(), p));
    }
    // Starts from the session's present preferences and changes just the bleed, range and preset,
    // so other fields keep what was last stored. Nothing takes effect until the result goes
    // through ProcessEPSExportPrefsCmd.
    EPSExportPrefValues Bleeding(const char* range) {
        EPSExportPrefValues v = GetEPSExportPrefs();
        // Nine points on each side turn the 300 by 200 page into a box of 300 + 9 + 9 = 318 by 200
        // + 9 + 9 = 218.
        v.bleedTop = v.bleedBottom = v.bleedInside = v.bleedOutside = 9;
        v.bleedMode = kEPSBleeds;
        v.pageRange = PMString(range, PMString::kNoTranslate);
        v.flattenerPreset = FindFlattenerPresetUID(PMString("[High Resolution]", PMString::kNoTranslate));
        return v;
    }
};

TEST_F(EpsExport, OnePageWithItsDrawListHasTheBleedBoxFontResourcesAndPlacesAgain) {
    ASSERT_TRUE(DB());
    ASSERT_EQ(ProcessEPSExportPrefsCmd(Bleeding("+1")), 0);
    DrawList handler;
    // The first item starts at -9, -9, exactly the outer corner of the bleed, which the edge
    // checks below rely on.
    handler.list = {PageItems(0)[0]};
    SessionDrawEventDispatcher().Register(&handler, kDrawShapeEvent);
    const std::string path = TempPath("edge.eps");
    std::string error;
    const int32_t code = RunEPSExportCmd(doc, path, &error);
    // Taken off before the result is asserted: a failed ASSERT leaves the test at once, and the
    // local handler would still be registered.
    SessionDrawEventDispatcher().UnregisterAll(&handler);
    ASSERT_EQ(code, 0) << error;
    const std::string eps = ReadFile(path);
    EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
    // The box begins at 0 0, not at -9 -9, so the page itself sits 9 points in from the left and
    // bottom.
    EXPECT_NE(eps.find("\n%%BoundingBox: 0 0 318 218\n"), std::string::npos);
    double hires[4];
    ASSERT_TRUE(ReadBox(eps, "%%HiResBoundingBox:", hires));
    EXPECT_EQ(std::vector<double>(hires, hires + 4), (std::vector<double>{0, 0, 318, 218}));
    // An EPS file is drawn inside another document's page, so it must not set up the output
    // device.
    EXPECT_EQ(eps.find("setpagedevice"), std::string::npos);

    // Only the listed item: its text, its font; the item reaches the bleed's
    // left and top edges.
    std::string text;
    ASSERT_TRUE(Ghostscript(path, "txtwrite", &text));
    EXPECT_EQ(Joined(text), "Kept words");
    // The dropped item is the one that uses Nimbus Sans, so a second font resource would mean that
    // fonts of undrawn items are written too.
    EXPECT_EQ(Count(eps, "%%BeginResource: font"), 1);
    EXPECT_TRUE(FontResourceLoads(eps, "DejaVuSans"));
    // The placed EPS is not listed either, so its data must be missing along with its drawing.
    EXPECT_EQ(eps.find("%%BeginDocument"), std::string::npos);
    double drawn[4];
    // With -dEPSCrop Ghostscript takes the bounding box as its page, which makes the drawn box
    // comparable with the one in the file.
    ASSERT_TRUE(DrawnBox(path, drawn, {"-dEPSCrop"}));
    // PostScript's y axis points up, so the item's top edge is the fourth number: x near 0 and y
    // near 218, within a point.
    EXPECT_NEAR(drawn[0], hires[0], 1);
    EXPECT_NEAR(drawn[3], hires[3], 1);

    // Placed again, the file has the same box.
    PMRect placed;
    ASSERT_TRUE(host::place::ReadEpsBox(reinterpret_cast<const uint8_t*>(eps.data()), eps.size(), &placed));
    EXPECT_EQ(placed, PMRect(0, 0, 318, 218));
    // And by the place command into a new frame: the placed item has it.
    InterfacePtr<IPlaceFileUtils> utils = Session<IPlaceFileUtils>();
    ASSERT_TRUE(utils);
    const UID spread = host::layout::Spreads(DB()).front();
    const UIDRef layer(DB(), host::layout::SpreadLayersOf(DB(), spread).back());
    // The frame is as large as the exported box, so the content can be expected at 0, 0, 318, 218
    // without scaling.
    const UIDRef frame = utils->PlaceIntoNewFrame(layer, PMRect(0, 0, 318, 218), IDFile(path));
    ASSERT_TRUE(frame.GetUID().IsValid());
    const std::vector<UID> content = host::layout::Children(DB(), frame.GetUID());
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(DB()->GetClass(content[0]), kEPSItemBoss);
    EXPECT_EQ(host::layout::PathBox(DB(), content[0]), PMRect(0, 0, 318, 218));
}

// An object carries only the glyphs it shows; the font collection's export
// (which takes the fonts out of the file again) gets each font whole.
TEST_F(EpsExport, AType1FontGoesInCutDownToItsGlyphsUnlessTheExportAsksForWholeFonts) {
    ASSERT_TRUE(DB());
    DrawList handler;
    handler.list = {PageItems(0)[1]};  // the Nimbus Sans text
    SessionDrawEventDispatcher().Register(&handler, kDrawShapeEvent);
    std::map<int32_t, std::size_t> sizes;
    // The two passes differ in this one preference, so the difference in font size can come from
    // nothing else.
    for (const int32_t ninth : {45, kEPSCompleteFonts}) {
        SCOPED_TRACE(ninth);
        EPSExportPrefValues values = Bleeding("+1");
        values.ninth = ninth;
        ASSERT_EQ(ProcessEPSExportPrefsCmd(values), 0);
        const std::string path = TempPath("fonts-" + std::to_string(ninth) + ".eps");
        std::string error;
        ASSERT_EQ(RunEPSExportCmd(doc, path, &error), 0) << error;
        const std::string eps = ReadFile(path);
        const std::size_t from = eps.find("%%BeginResource: font NimbusSans-Regular");
        ASSERT_NE(from, std::string::npos);
        // Measures from the start of the font's resource to the next end comment, leaving the rest
        // of the file out of the comparison.
        sizes[ninth] = eps.find("%%EndResource", from) - from;
        // Cutting the font down must not break it: both forms have to load and show the same
        // words.
        EXPECT_TRUE(FontResourceLoads(eps, "NimbusSans-Regular"));
        std::string text;
        ASSERT_TRUE(Ghostscript(path, "txtwrite", &text));
        EXPECT_EQ(Joined(text), "Dropped words");
    }
    SessionDrawEventDispatcher().UnregisterAll(&handler);
    EXPECT_LT(sizes[45], 20000u);                 // some ten glyphs
    EXPECT_GT(sizes[kEPSCompleteFonts], 150000u);  // the whole font, as hex
}

TEST_F(EpsExport, ThePageRangeChoosesThePageAndOmitEpsLeavesPlacedEpsDataOut) {
    ASSERT_TRUE(DB());
    // Each row names the settings and what the file must then hold: its words, whether the placed
    // file's data is inside, and the box line. The third row expects no placed data although EPS
    // files are kept, because the second page has none.
    struct Case {
        const char* range;
        int32_t omitEPS;
        int32_t bleedMode;
        const char* words;
        bool placedData;
        const char* boxComment;
    } cases[] = {
        {"+1", kEPSKeepEPS, kEPSNoBleed, "Kept words Words from the EPS Dropped words", true, "%%BoundingBox: 0 0 300 200"},
        {"+1", kEPSOmitEPS, kEPSNoBleed, "Kept words Dropped words", false, "%%BoundingBox: 0 0 300 200"},
        {"+2", kEPSKeepEPS, kEPSBleeds, "Second page", false, "%%BoundingBox: 0 0 318 218"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range) + " " + std::to_string(c.omitEPS));
        EPSExportPrefValues v = Bleeding(c.range);
        v.omitEPS = c.omitEPS;
        // The four bleed amounts stay at 9 in each row; the mode decides whether they count,
        // giving 300 by 200 without bleed and 318 by 218 with it.
        v.bleedMode = c.bleedMode;
        ASSERT_EQ(ProcessEPSExportPrefsCmd(v), 0);
        const std::string path = TempPath("range.eps");
        ASSERT_EQ(RunEPSExportCmd(doc, path), 0);
        const std::string eps = ReadFile(path);
        std::string text;
        ASSERT_TRUE(Ghostscript(path, "txtwrite", &text));
        EXPECT_EQ(Joined(text), c.words);
        EXPECT_EQ(eps.find("%%BeginDocument: placed.eps") != std::string::npos, c.placedData);
        // The line breaks on both sides make the whole line match, so a longer number at the end
        // would not pass.
        EXPECT_NE(eps.find(std::string("\n") + c.boxComment + "\n"), std::string::npos);
        // The colon and space keep a "%%Pages:" comment from being counted.
        EXPECT_EQ(Count(eps, "%%Page: "), 1);
    }
    // A page that does not exist: status 1, no file.
    ASSERT_EQ(ProcessEPSExportPrefsCmd(Bleeding("+9")), 0);
    std::string error;
    const std::string missing = TempPath("missing.eps");
    EXPECT_EQ(RunEPSExportCmd(doc, missing, &error), 1);
    // Clears the error of the expected failure so that it does not carry over into later commands.
    ClearGlobalErrorCode();
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(EpsExport, PreferencesSwitchesAndProgressAreAsBeforeAfterAnExport) {
    ASSERT_TRUE(DB());
    // Sixteen values kept as given, whatever they mean.
    EPSExportPrefValues odd;
    // The four bleeds get different values, so sides swapped on the way in or out would show in
    // the comparison.
    odd.first = 7, odd.second = 8, odd.pageMode = 27, odd.bleedTop = 1, odd.bleedBottom = 2, odd.bleedInside = 3;
    odd.bleedOutside = 4, odd.bleedMode = kEPSBleeds, odd.ninth = 99, odd.omitEPS = kEPSOmitEPS;
    odd.omitTIFF = kEPSOmitTIFF, odd.imageCode = 25, odd.fontCode = 20, odd.flattenCode = 14, odd.flattenerPreset = 2;
    odd.pageRange = PMString("+1", PMString::kNoTranslate);
    ASSERT_EQ(ProcessEPSExportPrefsCmd(odd), 0);
    EXPECT_EQ(GetEPSExportPrefs(), odd);
    ASSERT_EQ(ProcessSetWorkspaceIntPrefCmd(5), 0);

    // Saved, changed for an export, restored.
    const EPSExportPrefValues saved = GetEPSExportPrefs();
    const int32_t savedInt = GetWorkspaceIntPref();
    InterfacePtr<IShowAlertsSetting> alerts(GetExecutionContextSession(), IID_ISHOWALERTSSETTING);
    InterfacePtr<IProgressService> progress(GetExecutionContextSession(), IID_IPROGRESSSERVICE);
    ASSERT_TRUE(alerts && progress);
    ASSERT_TRUE(alerts->GetShowAlerts());
    ASSERT_FALSE(progress->IsSuspended());
    ASSERT_EQ(ProcessEPSExportPrefsCmd(Bleeding("+2")), 0);
    ASSERT_EQ(ProcessSetWorkspaceIntPrefCmd(999999), 0);
    EXPECT_EQ(GetWorkspaceIntPref(), 999999);
    // While the export runs: no alerts, no progress display.
    struct During : IPrintSetupProvider {
        IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
        // Reference counting does nothing because the object lives on the stack; it is declared
        // before the print command and so outlives it.
        void AddRef() const override {}
        void Release() const override {}
        void StartPrint(int16_t*, PrintData*) override {
            InterfacePtr<IShowAlertsSetting> a(GetExecutionContextSession(), IID_ISHOWALERTSSETTING);
            InterfacePtr<IProgressService> p(GetExecutionContextSession(), IID_IPROGRESSSERVICE);
            alertsShown = a->GetShowAlerts();
            suspended = p->IsSuspended();
        }
        // `suspended` starts as false, so the check after the run also fails if the hook was never
        // called.
        bool alertsShown = true, suspended = false;
    } during;
    PrintData data;
    data.printToFile = true;
    data.outputFile = TempPath("during.ps");
    // Uses the print command directly, since the provider has to be added to it before Run.
    host::print::PrintCommand print(doc, data);
    print.AddSetupProvider(&during);
    ASSERT_EQ(print.Run(), 0);
    EXPECT_TRUE(during.suspended);
    // The nullpage device interprets the file without producing pages, so this checks that the
    // PostScript runs, not how it looks.
    EXPECT_TRUE(Ghostscript(data.outputFile, "nullpage"));
    const std::string path = TempPath("prefs.eps");
    ASSERT_EQ(RunEPSExportCmd(doc, path), 0);
    EXPECT_TRUE(Ghostscript(path, "nullpage"));
    // Checked after both the plain print and the EPS export, so either one leaving a switch
    // changed would be noticed.
    EXPECT_TRUE(alerts->GetShowAlerts());
    EXPECT_FALSE(progress->IsSuspended());
    ASSERT_EQ(ProcessEPSExportPrefsCmd(saved), 0);
    ASSERT_EQ(ProcessSetWorkspaceIntPrefCmd(savedInt), 0);
    EXPECT_EQ(GetEPSExportPrefs(), odd);
    EXPECT_EQ(GetWorkspaceIntPref(), 5);
    // A negative bleed is refused and changes nothing.
    EPSExportPrefValues bad = odd;
    bad.bleedTop = -1;
    EXPECT_EQ(ProcessEPSExportPrefsCmd(bad), kFailure);
    ClearGlobalErrorCode();
    EXPECT_EQ(GetEPSExportPrefs(), odd);
}

// Goes through the command objects and the workspace's interfaces instead of the helper functions,
// the way a plug-in would.
TEST(EpsExportPrefs, TheCommandsSetWhatTheWorkspaceReports) {
    TestHost host{NoPlugIns()};
    InterfacePtr<IEPSExportPrefs> prefs(InstantiateAs<IEPSExportPrefs>(GetSessionWorkspace()));
    InterfacePtr<IIntData> workspaceInt(InstantiateAs<IIntData>(GetSessionWorkspace(), IID_IWORKSPACEINTPREF));
    ASSERT_TRUE(prefs && workspaceInt);
    EPSExportPrefValues wanted = prefs->Get();
    wanted.pageRange = PMString("+3", PMString::kNoTranslate);
    wanted.bleedMode = kEPSBleeds;
    wanted.bleedTop = 9;
    wanted.imageCode = 25;
    EPSExportPrefValues negative = wanted;
    negative.bleedOutside = -2;
    struct Case {
        const char* name;
        EPSExportPrefValues values;
        ErrorCode code;
    } cases[] = {{"taken as given", wanted, kSuccess}, {"a negative bleed refused", negative, kFailure}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kEPSExportPrefsCmdBoss));
        InterfacePtr<IEPSExportPrefsCmdData> data(cmd, IID_IEPSEXPORTPREFSCMDDATA);
        ASSERT_TRUE(data);
        data->Set(c.values);
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), c.code);
        ClearGlobalErrorCode();
        // The order of the cases matters: the first stores `wanted`, and the refused second one
        // must leave exactly that in place.
        EXPECT_EQ(prefs->Get(), wanted);
    }
    // Ending with 0 shows that zero is stored like other values and not taken as "no change".
    for (const int32_t value : {999999, 0}) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetWorkspaceIntPrefCmdBoss));
        // The same interface ID serves the command's input here and the stored preference on the
        // workspace, but they are separate objects.
        InterfacePtr<IIntData> data(cmd, IID_IWORKSPACEINTPREF);
        ASSERT_TRUE(data);
        data->Set(value);
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
        EXPECT_EQ(workspaceInt->Get(), value);
        EXPECT_EQ(GetWorkspaceIntPref(), value);
    }
}

TEST(FlattenerPresets, ThreeNamesInOrderWithMediumTheDefaultAndUnknownNamesZero) {
    TestHost host{NoPlugIns()};
    ASSERT_EQ(CountFlattenerPresets(), 3);
    const char* names[] = {"[Low Resolution]", "[Medium Resolution]", "[High Resolution]"};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(GetFlattenerPresetName(i).GetUTF8String(), names[i]);
        // Indices count from 0 and UIDs from 1, which leaves 0 free to mean "not found": "[High
        // Resolution]" has index 2 and UID 3.
        EXPECT_EQ(FindFlattenerPresetUID(PMString(names[i], PMString::kNoTranslate)), i + 1);
    }
    EXPECT_EQ(GetFlattenerPresetName(DefaultFlattenerPresetIndex()).GetUTF8String(), "[Medium Resolution]");
    EXPECT_EQ(FindFlattenerPresetUID(PMString("[Unknown]", PMString::kNoTranslate)), 0);
    EXPECT_TRUE(GetFlattenerPresetName(3).IsEmpty());

    // The same list on the session workspace, as plug-ins reach it.
    InterfacePtr<IFlattenerPresetList> list(InstantiateAs<IFlattenerPresetList>(GetSessionWorkspace()));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetNumPresets(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        PMString name;
        EXPECT_EQ(list->GetNthPresetName(i, &name), kSuccess);
        EXPECT_EQ(name.GetUTF8String(), names[i]);
        EXPECT_EQ(list->FindPresetUID(name), i + 1);
    }
    // Starts with text in it, so the check for an empty name proves that a failed call clears its
    // output.
    PMString none("left as it was", PMString::kNoTranslate);
    EXPECT_EQ(list->GetNthPresetName(-1, &none), kFailure);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(list->GetDefaultPresetIndex(), 1);
    // Names must match in case too; the lower-case spelling finds nothing.
    EXPECT_EQ(list->FindPresetUID(PMString("[medium resolution]", PMString::kNoTranslate)), 0);
}

}  // namespace

namespace {

// Picks one page of the job: a master spread's page, or a document page.
class PickPage : public IPrintSetupProvider {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    // Replaces the job's pages with one page and keeps in `picked` whether the selection
    // succeeded.
    void CollectPrintJob(int16_t* status, PrintData*, IPrintJob* job) override {
        // Empties the set first, so the pages from the print data's list are not printed beside
        // the picked one.
        job->ResetPageSet();
        picked = masterSpread < 0 ? job->SelectPage(page) : job->SelectMasterPage(masterSpread, page);
        *status = 1;
    }
    // A negative `masterSpread` means that `page` is a document page; from 0 up it names the
    // master spread whose page is taken. Both count from 0.
    int32_t masterSpread = -1, page = 0;
    bool picked = false;
};

TEST(EpsExportPages, APageListHookPicksADocumentPageOrAMasterSpreadsPage) {
    TestHost host{NoPlugIns()};
    const UIDRef doc = OpenDescription(R"({"format": "corvane-layout", "version": 1,
      "layers": [{"name": "Layer 1"}],
      "masters": [{"prefix": "A", "name": "Master", "pages": [{"size": [200, 100]}],
                   "items": [{"type": "frame", "content": "text", "bounds": [10, 10, 190, 40],
                              "text": {"paragraphs": [{"runs": [{"text": "Master words", "font": "DejaVu Sans"}]}]}}]}],
      "spreads": [{"pages": [{"size": [200, 100], "master": "A-Master"}], "items": [
        {"type": "frame", "content": "text", "bounds": [10, 50, 190, 90],
         "text": {"paragraphs": [{"runs": [{"text": "Page words", "font": "DejaVu Sans"}]}]}}]},
       {"pages": [{"size": [200, 100]}], "items": []}]})");
    ASSERT_TRUE(doc.GetDataBase());
    struct Case {
        int32_t masterSpread, page;
        const char* words;
    } cases[] = {{0, 0, "Master words"}, {-1, 0, "Master words Page words"}};
    // The master's page shows its own words alone, while the document page shows the master's
    // words and then its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.masterSpread);
        PickPage pick;
        pick.masterSpread = c.masterSpread;
        pick.page = c.page;
        PrintData data;
        data.printToFile = true;
        data.outputFile = TempPath("picked.eps");
        data.pageList = {1};  // replaced by the hook's page
        host::print::PrintCommand cmd(doc, data);
        const PMReal noBleed[4] = {0, 0, 0, 0};
        // Makes this print job an EPS; with no bleed on any side the box stays at the page's 200
        // by 100.
        cmd.SetEps(noBleed);
        cmd.AddSetupProvider(&pick);
        ASSERT_EQ(cmd.Run(), 0) << cmd.ErrorText();
        EXPECT_TRUE(pick.picked);
        const std::string eps = ReadFile(data.outputFile);
        EXPECT_NE(eps.find("\n%%BoundingBox: 0 0 200 100\n"), std::string::npos);
        std::string text;
        ASSERT_TRUE(Ghostscript(data.outputFile, "txtwrite", &text));
        EXPECT_EQ(Joined(text), c.words);
    }
}

}  // namespace
