// The renderer's walk: master items under the page's own unless
// overridden, layers and items that do not show left out, stacking back to
// front, a frame's picture clipped to the frame, the four draw-event points
// per item, and pages that show the document as it stands when each is
// rendered.
#include <cairo.h>

#include <functional>

#include "CairoPort.h"
#include "CmdUtils.h"
#include "IApplyAttributesCmdData.h"
#include "ICommandProcessor.h"
#include "IGraphicAttribute.h"
#include "IGraphicAttributeUtils.h"
#include "IGraphicStyle.h"
#include "IPathGeometry.h"
#include "IStoryList.h"
#include "ISwatchUtils.h"
#include "ITextModelCmds.h"
#include "OutputTestSupport.h"
#include "PageRenderer.h"
#include "PdfPageExport.h"
#include "RecordingPort.h"
#include "WideString.h"

using namespace outputtest;
using hosttest::TestHost;

namespace {

// Swatches S1..S10 have cyan 10..100 percent, so a fill names its item.
std::string Swatches() {
    std::string out = "\"swatches\": [";
    for (int i = 1; i <= 10; ++i)
        out += std::string(i > 1 ? "," : "") + "{\"name\": \"S" + std::to_string(i) + "\", \"cmyk\": [" +
               std::to_string(i * 10) + ", 0, 0, 0]}";
    return out + "],";
}

std::string Frame(const char* layer, int swatch, const char* extra = "") {
    return std::string("{\"type\": \"frame\", \"layer\": \"") + layer + "\", \"bounds\": [10, 10, 90, 90], \"fill\": \"S" +
           std::to_string(swatch) + "\"" + extra + "}";
}

std::string LayeredDocument() {
    return std::string("{\"format\": \"corvane-layout\", \"version\": 1,") + Swatches() +
           "\"layers\": [{\"name\": \"Back\"}, {\"name\": \"Front\"}, {\"name\": \"Hidden\", \"visible\": false},"
           " {\"name\": \"NoPrint\", \"printable\": false}],"
           "\"masters\": [{\"prefix\": \"A\", \"name\": \"Master\", \"pages\": [{\"size\": [612, 792]}], \"items\": [" +
           Frame("Back", 1, ", \"id\": \"m1\"") + "," + Frame("Front", 2, ", \"id\": \"m2\"") +
           "]}],"
           "\"spreads\": [{\"pages\": [{\"size\": [612, 792], \"master\": \"A-Master\"}], \"items\": [" +
           Frame("Back", 3) + "," + Frame("Back", 4, ", \"overrides\": \"m2\"") + "," + Frame("Front", 5) + "," +
           Frame("Back", 6) + "," + Frame("Hidden", 7) + "," + Frame("NoPrint", 8) + "," +
           Frame("Front", 9, ", \"nonPrinting\": true") + "," + Frame("Front", 10, ", \"hidden\": true") + "," +
           "{\"type\": \"frame\", \"content\": \"graphic\", \"layer\": \"Front\", \"bounds\": [200, 200, 300, 300],"
           " \"items\": [{\"type\": \"image\", \"bounds\": [150, 150, 350, 350], \"file\": \"@FIXTURES@/picture.jpg\"}]}"
           "]},"
           "{\"pages\": [{\"size\": [612, 792], \"master\": \"A-Master\"}]},"
           "{\"pages\": [{\"size\": [612, 792]}]}]}";
}

class RenderWalk : public ::testing::Test {
protected:
    TestHost host{NoPlugIns()};
    UIDRef doc = OpenDescription(LayeredDocument());
    IDataBase* DB() { return doc.GetDataBase(); }
    UID Page(int n) { return host::layout::DocumentPages(DB()).at(std::size_t(n)); }

    RecordingPort Render(int page, host::RenderOptions options = {}, DrawEventHook* hook = nullptr) {
        RecordingPort port;
        host::PageRenderer renderer(DB(), &port, hook, options);
        EXPECT_TRUE(renderer.RenderPage(Page(page)));
        return port;
    }
};

TEST_F(RenderWalk, MastersLayersAndHiddenItemsAreDrawnBackToFront) {
    ASSERT_TRUE(DB());
    struct Case {
        int page;
        bool printing;
        std::vector<int> fills;
    } cases[] = {
        // The master's items first (m2 overridden by S4 on this page), then
        // the page's layer by layer; hidden layers and items never, the
        // non-printing ones only when not printing.
        {0, true, {10, 30, 40, 60, 50}},
        {0, false, {10, 30, 40, 60, 50, 90, 80}},
        {1, true, {10, 20}},  // the same master, nothing overridden
        {2, true, {}},        // no master
    };
    for (const Case& c : cases) {
        host::RenderOptions options;
        options.printing = c.printing;
        EXPECT_EQ(Render(c.page, options).fills, c.fills) << "page " << c.page << " printing " << c.printing;
    }
}

TEST_F(RenderWalk, ASpreadShowsItsPagesMastersAndItsPasteboard) {
    const std::string twoPages = R"({"format": "corvane-layout", "version": 1,
      "pageSetup": {"width": 300, "height": 400, "pagesPerSpread": 2},
      "swatches": [{"name": "M", "cmyk": [10, 0, 0, 0]}, {"name": "P", "cmyk": [20, 0, 0, 0]},
                   {"name": "B", "cmyk": [30, 0, 0, 0]}],
      "layers": [{"name": "Layer 1"}],
      "masters": [{"prefix": "A", "name": "Master", "pages": [{"size": [300, 400]}, {"size": [300, 400]}],
                   "items": [{"type": "frame", "bounds": [310, 10, 320, 20], "fill": "M"}]}],
      "spreads": [{"pages": [{"size": [300, 400], "master": "A-Master"}, {"size": [300, 400], "master": "A-Master"}],
        "items": [{"type": "frame", "bounds": [-100, 10, -50, 20], "fill": "P"},
                  {"type": "frame", "bounds": [290, 10, 310, 20], "fill": "B"}]}]})";
    const UIDRef spreadDoc = OpenDescription(twoPages);
    IDataBase* db = spreadDoc.GetDataBase();
    ASSERT_TRUE(db);
    RecordingPort port;
    host::PageRenderer renderer(db, &port);
    const UID spread = host::layout::Spreads(db).front();
    ASSERT_TRUE(renderer.RenderSpread(spread));
    // The master item of the right-hand master page, under the second page
    // only; then the pasteboard item and the item across both pages, once.
    EXPECT_EQ(port.fills, (std::vector<int>{10, 20, 30}));
    ASSERT_EQ(port.fillPaths.size(), 3u);
    const PMRect second = host::layout::SpreadBounds(db, host::layout::PagesOf(db, spread).at(1));
    const PMRect master = RecordingPort::Box(port.fillPaths[0]);
    EXPECT_EQ(master, PMRect(second.Left() + 10, 10, second.Left() + 20, 20));
    EXPECT_EQ(RecordingPort::Box(port.fillPaths[1]), PMRect(-100, 10, -50, 20));
    EXPECT_FALSE(renderer.RenderSpread(host::layout::MasterSpreads(db).front()));
    // A page shows what lies on it, the item across the fold on both.
    EXPECT_EQ(Render(0).fills.size(), 5u);
    RecordingPort left, right;
    host::PageRenderer(db, &left).RenderPage(host::layout::PagesOf(db, spread).at(0));
    host::PageRenderer(db, &right).RenderPage(host::layout::PagesOf(db, spread).at(1));
    EXPECT_EQ(left.fills, (std::vector<int>{30}));
    EXPECT_EQ(right.fills, (std::vector<int>{10, 30}));
}

TEST_F(RenderWalk, AFramesPictureIsClippedToTheFrame) {
    const RecordingPort port = Render(0);
    ASSERT_EQ(port.images.size(), 1u);
    // The picture is larger than its frame; the clip is the frame's path,
    // set before the picture is drawn.
    EXPECT_EQ(port.images[0], PMRect(150, 150, 350, 350));
    ASSERT_EQ(port.clips.size(), 1u);
    ASSERT_EQ(port.clips[0].size(), 4u);
    PMRect clip(1e9, 1e9, -1e9, -1e9);
    for (const PMPoint& p : port.clips[0])
        clip = host::layout::UnionRect(clip, PMRect(p.X(), p.Y(), p.X(), p.Y()));
    EXPECT_EQ(clip, PMRect(200, 200, 300, 300));
    // The master's items stand where they stand on the master page.
    ASSERT_FALSE(port.fillPaths.empty());
    EXPECT_EQ(RecordingPort::Box(port.fillPaths[0]), PMRect(10, 10, 90, 90));
    const auto clipAt = std::find(port.calls.begin(), port.calls.end(), "clip");
    const auto imageAt = std::find(port.calls.begin(), port.calls.end(), "image picture.jpg");
    EXPECT_LT(clipAt, imageAt);
    EXPECT_EQ(*(imageAt + 1), "restore");  // the clip ends with the picture
}

// A picture drawn through its own clipping path shows only inside that path
// too: the path is set after the frame's clip, in the picture's coordinates;
// with drawing through it switched off only the frame clips.
TEST_F(RenderWalk, APictureDrawnThroughItsClippingPathIsClippedToItToo) {
    UID picture;
    std::function<void(UID)> find = [&](UID uid) {
        if (DB()->GetClass(uid) == kImageItemBoss) picture = uid;
        for (UID child : host::layout::Children(DB(), uid)) find(child);
    };
    find(host::layout::Spreads(DB()).front());
    ASSERT_TRUE(picture.IsValid());
    const std::vector<PMPoint> triangle = {PMPoint(0, 0), PMPoint(80, 0), PMPoint(0, 60)};
    auto utils = Session<IGraphicAttributeUtils>();
    ASSERT_TRUE(utils);
    auto drawThrough = [&](int16_t on) {
        InterfacePtr<ICommand> use(utils->CreateClippingPathCommand(on, UIDRef(DB(), picture), 0, 0));
        ASSERT_TRUE(use);
        ASSERT_EQ(CmdUtils::ProcessCommand(use), kSuccess);
    };
    {
        InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kSetClippingPathCmdBoss));
        ASSERT_TRUE(set);
        set->SetItemList(UIDList(UIDRef(DB(), picture)));
        InterfacePtr<IPathGeometry> path(set, IID_IPATHGEOMETRY);
        ASSERT_TRUE(path);
        path->AddPath(triangle, true);
        path->AddPath({PMPoint(0, 0), PMPoint(10, 10)}, false);  // open: encloses nothing
        ASSERT_EQ(CmdUtils::ProcessCommand(set), kSuccess);
    }
    drawThrough(1);
    const RecordingPort through = Render(0);
    ASSERT_EQ(through.clips.size(), 2u);
    EXPECT_EQ(through.clips[1], triangle);
    const auto clipAt = std::find(through.calls.begin(), through.calls.end(), "clip");
    const auto imageAt = std::find(through.calls.begin(), through.calls.end(), "image picture.jpg");
    ASSERT_NE(clipAt, through.calls.end());
    EXPECT_LT(std::find(clipAt + 1, through.calls.end(), "clip"), imageAt);

    drawThrough(0);
    EXPECT_EQ(Render(0).clips.size(), 1u);
}

// A raster of a page at one pixel a point, on white.
class Raster {
public:
    Raster(IDataBase* db, UID page, bool printing = true)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 612, 792)), cr_(cairo_create(surface_)) {
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
        // Sharp edges, so a pixel is one colour or the other.
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        host::CairoPort port(cr_);
        host::RenderOptions options;
        options.printing = printing;
        host::PageRenderer renderer(db, &port, nullptr, options);
        renderer.RenderPage(page);
        warnings = renderer.Warnings();
        cairo_surface_flush(surface_);
    }
    ~Raster() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    // "r g b" of the pixel at (x, y).
    std::string At(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface_))[x];
        return std::to_string(p >> 16 & 0xFF) + " " + std::to_string(p >> 8 & 0xFF) + " " + std::to_string(p & 0xFF);
    }
    int DarkPixels(int left, int top, int right, int bottom) const {
        int n = 0;
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += (reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface_))[x] & 0xFF) < 100;
        return n;
    }
    std::vector<std::string> warnings;

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Two "r g b" pixels within a JPEG's loss of each other.
::testing::AssertionResult Near(const std::string& got, const std::string& want) {
    std::istringstream a(got), b(want);
    for (int i = 0; i < 3; ++i) {
        int x = 0, y = 0;
        a >> x;
        b >> y;
        if (std::abs(x - y) > 8) return ::testing::AssertionFailure() << got << " is not near " << want;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(RenderWalk, ARasterShowsTheStackingAndTheClip) {
    const Raster page(DB(), Page(0));
    // All the frames overlap: the front one shows (S5, half cyan), not the
    // non-printing ones in front of it.
    EXPECT_EQ(page.At(50, 50), "128 255 255");
    EXPECT_EQ(Raster(DB(), Page(0), false).At(50, 50), "51 255 255");  // S8 on the last layer
    EXPECT_EQ(Raster(DB(), Page(1)).At(50, 50), "204 255 255");         // the master's S2 on top
    // The picture (150..350) shows only inside its frame (200..300): red on
    // its left half, blue in its lower right quarter, white outside.
    EXPECT_TRUE(Near(page.At(210, 210), "255 0 0"));
    EXPECT_TRUE(Near(page.At(290, 290), "0 0 255"));
    EXPECT_EQ(page.At(175, 175), "255 255 255");
    EXPECT_EQ(page.At(320, 320), "255 255 255");
    EXPECT_TRUE(page.warnings.empty());
}

TEST(RasterRender, TheFixturePageDrawsItsTextFrameAndPicture) {
    TestHost host(NoPlugIns());
    const UIDRef doc = OpenDescription(ReadFile(Fixture("story-page.json")));
    ASSERT_TRUE(doc.GetDataBase());
    const Raster page(doc.GetDataBase(), host::layout::DocumentPages(doc.GetDataBase()).front());
    EXPECT_GT(page.DarkPixels(36, 36, 576, 300), 2000);  // the text
    EXPECT_EQ(page.DarkPixels(36, 400, 576, 600), 0);    // below the last line
    EXPECT_EQ(page.At(100, 700), "255 102 0");           // the frame's CMYK 0 60 100 0
    EXPECT_EQ(page.At(36, 700), "0 0 0");                // its stroke
    EXPECT_TRUE(Near(page.At(340, 650), "255 0 0"));     // the JPEG's red half
    EXPECT_TRUE(Near(page.At(410, 690), "0 0 255"));     // and its blue quarter
    EXPECT_TRUE(page.warnings.empty()) << page.warnings.front();
}

// Writes down the draw events and skips what it is told to.
class EventLog : public DrawEventHook {
public:
    std::vector<std::string> events;
    int skipItem = -1, skipData = -1;  // by the item's fill (cyan percent)

    int Fill(IDataBase* db, UID item) {
        InterfacePtr<IGraphicStyle> style = host::layout::Query<IGraphicStyle>(db, item, IID_IGRAPHICSTYLE);
        PMReal c = 0, m, y, k;
        InterfacePtr<ISwatch> swatch =
            style ? host::layout::Query<ISwatch>(db, style->GetFillSwatchUID(), IID_ISWATCH) : InterfacePtr<ISwatch>();
        if (swatch) swatch->GetCMYK(&c, &m, &y, &k);
        return int(c);
    }
    void BeforeItem(IDataBase* db, UID item) override { events.push_back("10524 " + std::to_string(Fill(db, item))); }
    bool DrawItem(IDataBase* db, UID item) override {
        events.push_back("10518 " + std::to_string(Fill(db, item)));
        return Fill(db, item) != skipItem;
    }
    bool DrawItemData(IDataBase* db, UID item) override {
        events.push_back("10519 " + std::to_string(Fill(db, item)));
        return Fill(db, item) != skipData;
    }
    void AfterItem(IDataBase* db, UID item) override { events.push_back("10520 " + std::to_string(Fill(db, item))); }
};

TEST_F(RenderWalk, EachItemPassesTheFourDrawEventPointsInOrder) {
    EventLog log;
    RecordingPort port = Render(1, {}, &log);
    EXPECT_EQ(log.events, (std::vector<std::string>{"10524 10", "10518 10", "10519 10", "10520 10", "10524 20",
                                                    "10518 20", "10519 20", "10520 20"}));
    // A skipped item is not drawn but still ends; without its data a frame
    // keeps its own fill and stroke but not its picture.
    EventLog skipping;
    skipping.skipItem = 30;
    skipping.skipData = 0;  // the picture frame and the picture have no fill
    port = Render(0, {}, &skipping);
    EXPECT_EQ(port.fills, (std::vector<int>{10, 40, 60, 50}));
    EXPECT_TRUE(port.images.empty());
    EXPECT_NE(std::find(skipping.events.begin(), skipping.events.end(), "10520 30"), skipping.events.end());
}

TEST(RenderAnchored, AnAnchoredItemIsDrawnWhereTheTextSetIt) {
    TestHost host(NoPlugIns());
    const UIDRef doc = OpenDescription(R"({"format": "corvane-layout", "version": 1,
      "swatches": [{"name": "Box", "cmyk": [70, 0, 0, 0]}], "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "text", "bounds": [100, 100, 400, 300],
         "text": {"paragraphs": [{"runs": [{"text": "Before \uFFFC after", "font": "Nimbus Sans", "pointSize": 12}]}]},
         "anchored": [{"index": 7, "item": {"type": "frame", "bounds": [0, 0, 20, 10], "fill": "Box"}}]}]}]})");
    IDataBase* db = doc.GetDataBase();
    ASSERT_TRUE(db);
    const std::string path = TempPath("anchored.pdf");
    std::string error;
    host::pdf::WriterOptions options;
    options.compress = false;
    auto writer = host::pdf::PdfWriter::OpenFile(path, options, &error);
    std::vector<std::string> warnings;
    ASSERT_TRUE(host::pdf::ExportPage(*writer, db, host::layout::DocumentPages(db).front(), PDFExportSettings(), &warnings));
    ASSERT_TRUE(writer->Close(&error)) << error;
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(Words(PdfText(path)), (std::vector<std::string>{"Before", "after"}));
    // Its fill follows the text, and its box stands on the first line: the
    // renderer's path is the item's own (0, 0, 20, 10) moved by the
    // transforms set before it.
    const std::string pdf = ReadFile(path);
    const std::size_t text = pdf.find(" TJ ET"), fill = pdf.find("0.7 0 0 0 k");
    ASSERT_NE(fill, std::string::npos);
    EXPECT_LT(text, fill);
    // Where it ends up on the page: the item's bounds in spread coordinates.
    const std::vector<UID> anchors = host::layout::AnchoredObjectsOf(db, host::layout::SpreadItems(db, host::layout::SpreadOf(db, host::layout::DocumentPages(db).front())).front());
    ASSERT_EQ(anchors.size(), 1u);
    const PMRect bounds = host::layout::SpreadBounds(db, host::layout::Children(db, anchors[0]).front());
    EXPECT_GT(bounds.Left(), 100);
    EXPECT_LT(bounds.Bottom(), 130);  // on the first line of the frame
    // The walk draws it there (the page stands at the spread's origin).
    RecordingPort port;
    host::PageRenderer renderer(db, &port);
    ASSERT_TRUE(renderer.RenderPage(host::layout::DocumentPages(db).front()));
    ASSERT_EQ(port.fillPaths.size(), 1u);
    const PMRect drawn = RecordingPort::Box(port.fillPaths[0]);
    EXPECT_EQ(drawn, bounds);
}

// ---- pages as the document stood when each was rendered ---------------------

const char* kStateDocument = R"({"format": "corvane-layout", "version": 1,
  "swatches": [{"name": "First", "cmyk": [10, 20, 30, 40]}, {"name": "Second", "cmyk": [50, 60, 70, 80]}],
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [36, 36, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Original greeting words", "font": "Nimbus Sans"}]}]}},
    {"type": "frame", "bounds": [36, 200, 200, 300], "fill": "First"}]}]})";

TEST(RenderState, EachPageShowsTheDocumentAsItStoodWhenItWasRendered) {
    TestHost host(NoPlugIns());
    const UIDRef doc = OpenDescription(kStateDocument);
    IDataBase* db = doc.GetDataBase();
    ASSERT_TRUE(db);
    const UID page = host::layout::DocumentPages(db).front();
    const std::vector<UID> items = host::layout::SpreadItems(db, host::layout::SpreadOf(db, page));
    ASSERT_EQ(items.size(), 2u);
    const UIDRef frame(db, items[1]);
    InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(doc));
    ASSERT_TRUE(stories);
    const UIDRef story(db, stories->GetNthStoryUID(0));

    const std::string path = TempPath("states.pdf");
    std::string error;
    host::pdf::WriterOptions options;
    options.compress = false;
    auto writer = host::pdf::PdfWriter::OpenFile(path, options, &error);
    ASSERT_TRUE(writer);
    std::vector<std::string> warnings;
    ASSERT_TRUE(host::pdf::ExportPage(*writer, db, page, PDFExportSettings(), &warnings));

    // Change the text and the frame's fill through commands.
    InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
    InterfacePtr<ICommand> replace(cmds->ReplaceCmd(0, 8, WideString(std::u16string_view(u"Changed"))));
    ASSERT_EQ(CmdUtils::ProcessCommand(replace), 0);
    const UID second = Session<ISwatchUtils>()->FindSwatch(db, PMString("Second", PMString::kNoTranslate));
    InterfacePtr<ICommand> apply(CmdUtils::CreateCommand(kApplyAttributesCmdBoss));
    apply->SetItemList(UIDList(frame));
    InterfacePtr<IApplyAttributesCmdData> data(apply, IID_IAPPLYATTRIBUTESCMDDATA);
    IGraphicAttribute* fill = Session<IGraphicAttributeUtils>()->CreateFillColorAttribute(second);
    data->AddAttribute(fill);
    fill->Release();
    ASSERT_EQ(CmdUtils::ProcessCommand(apply), 0);
    ASSERT_TRUE(host::pdf::ExportPage(*writer, db, page, PDFExportSettings(), &warnings));

    // Roll both back.
    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    ASSERT_TRUE(processor->Undo(db));
    ASSERT_TRUE(processor->Undo(db));
    ASSERT_TRUE(host::pdf::ExportPage(*writer, db, page, PDFExportSettings(), &warnings));
    ASSERT_TRUE(writer->Close(&error)) << error;
    ASSERT_TRUE(QpdfChecks(path));

    const std::vector<std::string> first = {"Original", "greeting", "words"};
    const std::vector<std::string> changed = {"Changed", "greeting", "words"};
    EXPECT_EQ(Words(PdfText(path, 1, 1)), first);
    EXPECT_EQ(Words(PdfText(path, 2, 2)), changed);
    EXPECT_EQ(Words(PdfText(path, 3, 3)), first);

    // The pages' content streams come first in the file, in page order.
    const std::string pdf = ReadFile(path);
    std::vector<std::string> contents;
    for (std::size_t at = pdf.find("stream\n"); at != std::string::npos && contents.size() < 3;
         at = pdf.find("stream\n", at + 1)) {
        const std::size_t end = pdf.find("endstream", at);
        contents.push_back(pdf.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_NE(contents[0].find("0.1 0.2 0.3 0.4 k"), std::string::npos);
    EXPECT_NE(contents[1].find("0.5 0.6 0.7 0.8 k"), std::string::npos);
    EXPECT_EQ(contents[1].find("0.1 0.2 0.3 0.4 k"), std::string::npos);
    EXPECT_NE(contents[2].find("0.1 0.2 0.3 0.4 k"), std::string::npos);
}

}  // namespace
