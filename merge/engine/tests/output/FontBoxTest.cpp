// The font box behind the driver's font-list request (572): one sample of
// each font the document uses on "CV_Font_Layer" of a page added at the
// end, the page exported as EPS with the host's settings put back, the
// embedded fonts written as ".pfa" files that Ghostscript loads, and the
// page removed again.
#include "DriverRequestsTestSupport.h"

#include <fstream>

#include "EPSExport.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IProgressService.h"
#include "IRealNumberData.h"
#include "IShowAlertsSetting.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IStringData.h"
#include "ITextAttributeUtils.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "IUIDData.h"
#include "K2Vector.h"
#include "ToolRun.h"
#include "docops/documents/FontBox.h"

namespace {

using requesttest::DriverJob;
namespace fs = std::filesystem;

// Text in two styles of one family, that family again, and a second family.
std::string FontsLayout() {
    // Four runs but only three different pairs of family and style, since the third run repeats
    // the first. That is why the sample count expected from this layout is 3.
    return R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}], "spreads": [
      {"pages": [{"size": [612, 792]}], "items": [{"type": "frame", "content": "text", "bounds": [100, 100, 200, 300],
        "text": {"paragraphs": [{"runs": [{"text": "Plain ", "font": "DejaVu Sans"},
                                          {"text": "Bold ", "font": "DejaVu Sans", "fontStyle": "Bold"},
                                          {"text": "Again ", "font": "DejaVu Sans"},
                                          {"text": "Other", "font": "Nimbus Sans"}]}]}}]}]})";
}

// The real font box, its EPS file copied aside before the request removes it.
bool (*gRealFontBox)(const UIDRef&, UID*, IDFile*) = nullptr;
// The hook is a plain function pointer and cannot carry data of its own, so the real hook and the
// copy's target are kept in globals. Both must be set before KeepFontBoxEPS is installed.
fs::path gKeptEPS;
bool KeepFontBoxEPS(const UIDRef& document, UID* page, IDFile* eps) {
    // The real hook runs first and its answer is returned unchanged, so the request behaves as it
    // would without the wrapper. A failed copy is not reported here; it shows when the test looks
    // for the kept file.
    const bool made = gRealFontBox(document, page, eps);
    std::error_code ignored;
    if (made && !eps->IsEmpty()) fs::copy_file(eps->GetPath(), gKeptEPS, fs::copy_options::overwrite_existing, ignored);
    return made;
}

class FontBox : public DriverJob {
protected:
    // The base constructor has already replaced the hooks with empty ones, so the installation has
    // to come here, after it, to last for the test.
    FontBox() { InstallFontBoxHooks(); }

    UIDRef FontsDocument() {
        hosttest::DocumentFixture fixture(hosttest::DocumentFixture::Description{FontsLayout()});
        const UIDRef doc = fixture.Doc();
        fixture.Release();
        EXPECT_EQ(Handler(doc)->SaveAs(doc, IDFile((folder_ / "fonts.indd").string()), 0), 0);
        return doc;
    }
    // The items of `layer` on the last spread.
    static std::vector<UIDRef> ItemsOnLayer(const UIDRef& doc, const char* layer) {
        InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(doc));
        InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(doc));
        // The font box's page is added at the end of the document, so its items can only be on the
        // last spread.
        InterfacePtr<ISpread> last(spreads->QueryNthSpread(spreads->GetSpreadCount() - 1));
        std::vector<UIDRef> items;
        const UID docLayer = layers->FindByName(PMString(layer, PMString::kNoTranslate));
        // A layer that does not exist gives an empty list instead of a failure; the test of a
        // document without text relies on this.
        if (docLayer == kInvalidUID) return items;
        // The layer found by name belongs to the document. Each spread has a spread layer of its
        // own for it, and the page items are the children of that one.
        InterfacePtr<IHierarchy> spreadLayer(InstantiateAs<IHierarchy>(
            UIDRef(doc.GetDataBase(), last->GetSpreadLayerUID(docLayer))));
        // The null check is part of the loop condition, so a spread layer that cannot be opened
        // also yields an empty list.
        for (int32_t i = 0; spreadLayer && i < spreadLayer->GetChildCount(); ++i)
            items.emplace_back(doc.GetDataBase(), spreadLayer->GetChildUID(i));
        return items;
    }
};

TEST_F(FontBox, EachFontAndStyleGetsOneSampleInABoxOnTheFontLayer) {
    UIDRef doc = FontsDocument();
    UID page = kInvalidUID;
    int32_t count = 0;
    // The fonts sampled are also noted in MergeState.fontBoxFonts. That list decides what a later
    // call still treats as new, and the checks below read it.
    ASSERT_EQ(FillFontBox(doc, &page, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Pages(doc), 2);
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(doc));
    // Page indexes start at 0, so index 1 is the second of the two pages.
    EXPECT_EQ(pages->GetNthPageUID(1), page) << "the box is on a new last page";

    const std::vector<UIDRef> items = ItemsOnLayer(doc, kFontBoxLayerName);
    // All samples share one text frame, so the layer holds a single item however many fonts there
    // are.
    ASSERT_EQ(items.size(), 1u);
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(items[0]));
    const PMRect box = geometry->GetPathBoundingBox();
    EXPECT_DOUBLE_EQ(box.Width(), 144.0);
    EXPECT_DOUBLE_EQ(box.Height(), 144.0);
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    const UIDRef story = utils->GetStoryOfFrame(items[0]);
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    WideString text;
    // A sample is the letter i and a space. Three samples make six characters and start at
    // positions 0, 2 and 4, the positions examined below.
    model->CopyRange(0, 6, &text);
    EXPECT_EQ(text.GetUTF8String(), "i i i ");
    InterfacePtr<ITextAttributeUtils> attributes(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    std::vector<std::string> styles;
    for (int32_t at : {0, 2, 4}) {
        // The call returns a general interface pointer, so the type in the cast must be the one
        // that belongs to the interface ID passed in the same call.
        InterfacePtr<IRealNumberData> size(static_cast<IRealNumberData*>(
            attributes->QueryAttributeInEffect(story, at, kTextAttrPointSizeBoss, IID_IREALNUMBERDATA)));
        ASSERT_TRUE(size);
        EXPECT_DOUBLE_EQ(size->Get(), 1.0);
        InterfacePtr<IStringData> style(static_cast<IStringData*>(
            attributes->QueryAttributeInEffect(story, at, kTextAttrFontStyleBoss, IID_ISTRINGDATA)));
        // A missing style attribute is stored as an empty string, so styles keeps one entry per
        // sample and its indexes stay in step with the samples.
        styles.push_back(style ? style->GetString().GetUTF8String() : "");
    }
    // The fonts are listed in the order the text first uses them: DejaVu Sans, DejaVu Sans Bold,
    // Nimbus Sans. Entries 0 and 1 therefore share a family, and styles[1] belongs to the bold
    // sample.
    ASSERT_EQ(MergeState.fontBoxFonts.size(), 3u);
    EXPECT_EQ(MergeState.fontBoxFonts[0].fontName, MergeState.fontBoxFonts[1].fontName) << "one family, two styles";
    EXPECT_NE(MergeState.fontBoxFonts[0].styleName, MergeState.fontBoxFonts[1].styleName);
    EXPECT_EQ(styles[1], "Bold");

    // Known fonts get no second sample; a second box is refused.
    UID again = kInvalidUID;
    // Having nothing new to sample counts as success: the result is 0, the count is 0 and the page
    // UID is left invalid.
    ASSERT_EQ(FillFontBox(doc, &again, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(again, kInvalidUID);
    // The refusal has to come before a page is added, as the page count checked afterwards is
    // still 2.
    UIDRef secondPage, secondFrame;
    EXPECT_EQ(CreateFontBox(doc, &secondPage, &secondFrame), 1) << "\"CV_Font_Layer\" exists";
    EXPECT_EQ(Pages(doc), 2);
    UID layer = kInvalidUID;
    // An empty layer name and a null document are both turned down with 1.
    EXPECT_EQ(CreateLayer(doc, PMString(), &layer), 1);
    EXPECT_EQ(CreateLayer(UIDRef(), PMString("X", PMString::kNoTranslate), &layer), 1);
}

TEST_F(FontBox, TheRequestWritesLoadablePfaFilesAndLeavesTheHostAsItWas) {
    UIDRef doc = FontsDocument();
    EPSExportPrefValues before = GetEPSExportPrefs();
    // These values are set so that the checks at the end can tell settings that were put back from
    // settings merely left at some default.
    before.pageMode = 29, before.first = 7, before.second = 8, before.ninth = 45;
    ASSERT_EQ(ProcessEPSExportPrefsCmd(before), 0);
    ASSERT_EQ(ProcessSetWorkspaceIntPrefCmd(12), 0);
    InterfacePtr<IShowAlertsSetting> alerts(GetExecutionContextSession(), IID_ISHOWALERTSSETTING);
    InterfacePtr<IProgressService> progress(GetExecutionContextSession(), IID_IPROGRESSSERVICE);
    const bool alertsBefore = alerts->GetShowAlerts();

    const fs::path target = fs::path(TempFilesFolder().GetPath()) / "job fonts";
    // Files from an earlier run would otherwise pass for fonts written by this request.
    fs::remove_all(target);
    fs::create_directories(target);
    // The request takes a mutable character pointer, which data() gives on a non-const string. The
    // string must not change or go away before Send returns.
    std::string folder = target.string();
    K2Vector<PMString> written;
    PMString text;
    // The real hook and the target path are stored before the wrapper goes in, because the wrapper
    // reads both. The fixture's destructor clears the hook again.
    gRealFontBox = RequestHooks().fontBox;
    gKeptEPS = folder_ / "kept.eps";
    RequestHooks().fontBox = KeepFontBoxEPS;
    // The order is fixed by the request: the document, the target folder, the list that receives
    // the file names, and a text.
    ModuleArgsRecord args = Args({&doc, folder.data(), &written, &text});
    EXPECT_EQ(Send(572, &args), 0);
    // The outcome arrives twice, as the status of the reply and as one completion sent to the
    // driver; both have to be 0.
    ASSERT_EQ(Completions().size(), 1u);
    EXPECT_EQ(Completions()[0].status, 0);

    // The EPS file ran, and went with the box's page.
    ASSERT_TRUE(fs::exists(gKeptEPS));
    // The copy is what gets run, since the request has already removed the original by now.
    EXPECT_TRUE(hosttest::Ghostscript(gKeptEPS.string(), "nullpage"));
    EXPECT_FALSE(fs::exists(fs::path(TempFilesFolder().GetPath()) / "CVfontbox.eps"));
    // Each font as NAME.pfa that Ghostscript loads as a font.
    ASSERT_GE(written.size(), 2u);
    std::vector<std::string> names;
    for (const PMString& name : written) {
        const std::string file = name.GetUTF8String();
        EXPECT_EQ(fs::path(file).extension(), ".pfa") << file;
        // The list holds bare file names with their extension, so the folder has to be put in
        // front.
        const fs::path pfa = target / file;
        ASSERT_TRUE(fs::is_regular_file(pfa)) << file;
        std::ifstream in(pfa);
        std::string first;
        std::getline(in, first);
        // A search back from position 0 can match only at the very start, so a result of 0 means
        // that the line begins with this text.
        EXPECT_EQ(first.rfind("%%BeginResource: font ", 0), 0u) << file;
        // The prefix "%%BeginResource: font " is 22 characters long, so what remains of the line
        // is the font's name.
        const std::string fontName = first.substr(22);
        // The same probe file is written anew for each font. The temporary stream below closes at
        // the end of its statement, so the program is complete on disk before Ghostscript opens
        // it.
        const fs::path probe = folder_ / "probe.ps";
        // An undefined name stops Ghostscript with an error unless the file defined the font.
        std::ofstream(probe) << "(" << pfa.string() << ") run FontDirectory /" << fontName
                             << " known not { /FontNotDefined cvx exec } if /" << fontName
                             << " findfont 12 scalefont setfont 10 10 moveto (i) show showpage\n";
        std::string out;
        // Ghostscript's safer mode limits which files a program may open, and the probe runs a
        // second file, so that mode is switched off.
        EXPECT_TRUE(hosttest::Ghostscript(probe.string(), "nullpage", &out, {"-dNOSAFER"})) << file << out;
        names.push_back(fontName);
    }
    EXPECT_EQ(names.size(), written.size());
    EXPECT_EQ(Pages(doc), 1) << "the font box's page is gone";

    const EPSExportPrefValues after = GetEPSExportPrefs();
    EXPECT_EQ(after.pageMode, 29);
    EXPECT_EQ(after.first, 7);
    EXPECT_EQ(after.second, 8);
    EXPECT_EQ(after.ninth, 45);
    EXPECT_EQ(GetWorkspaceIntPref(), 12);
    // Compared with the value read before the request, not with a fixed one, so the test holds
    // whichever way the host starts out.
    EXPECT_EQ(alerts->GetShowAlerts(), alertsBefore);
    EXPECT_FALSE(progress->IsSuspended());
}

TEST_F(FontBox, AStyleTheHostLacksGetsASampleOfTheFaceItHasToo) {
    hosttest::DocumentFixture fixture(hosttest::DocumentFixture::Description{
        R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
            "spreads": [{"pages": [{"size": [612, 792]}], "items": [{"type": "frame", "content": "text",
              "bounds": [100, 100, 200, 300], "text": {"paragraphs": [{"runs": [
                {"text": "Odd ", "font": "DejaVu Sans", "fontStyle": "No Such Style"},
                {"text": "Gone", "font": "No Such Family"}]}]}}]}]})"});
    UID page = kInvalidUID;
    int32_t count = 0;
    ASSERT_EQ(FillFontBox(fixture.Doc(), &page, &count), 0);
    // Both used fonts as the text names them, then the family's own face
    // for the missing style (kept with an empty style); the missing family
    // has no face to sample.
    ASSERT_EQ(count, 3);
    // Entry 0 is DejaVu Sans with the unknown style, entry 1 the unknown family, and entry 2 the
    // face added for entry 0. Added faces come after all the fonts the text names.
    const std::vector<VNCVFontBoxFont>& fonts = MergeState.fontBoxFonts;
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[2].fontName, fonts[0].fontName);
    // The added entry refers to the same font as entry 0; the two differ in style name only.
    EXPECT_EQ(fonts[2].fontUID, fonts[0].fontUID);
    EXPECT_TRUE(fonts[2].styleName.IsEmpty());
    EXPECT_EQ(fonts[1].fontName.GetUTF8String(), "No Such Family");
}

TEST_F(FontBox, ADocumentWithoutTextGetsNoBox) {
    hosttest::DocumentFixture fixture(hosttest::DocumentFixture::Description{
        R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
            "spreads": [{"pages": [{"size": [612, 792]}], "items": []}]})"});
    UID page = kInvalidUID;
    IDFile eps;
    // The hook is called directly here, without a request around it, so its own answer can be
    // seen: false, with no page made and the page UID untouched.
    EXPECT_FALSE(RequestHooks().fontBox(fixture.Doc(), &page, &eps));
    EXPECT_EQ(page, kInvalidUID);
    EXPECT_EQ(Pages(fixture.Doc()), 1);
    EXPECT_TRUE(ItemsOnLayer(fixture.Doc(), kFontBoxLayerName).empty());
    // A null document is answered with false as well.
    EXPECT_FALSE(RequestHooks().fontBox(UIDRef(), &page, &eps));
}

}  // namespace
