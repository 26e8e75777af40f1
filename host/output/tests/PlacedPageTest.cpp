// Placed pages: a placed PDF shows the page it was placed with, cut to the
// box its crop code chose, one form per file, page and box however often it
// is placed; a placed page of a host document is drawn by the same walk
// into one form, and its text extracts.
#define POINTERHOLDER_TRANSITION 4

#include <array>
#include <map>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cairo.h>

#include "CairoPort.h"
#include "Database.h"
#include "DocumentFile.h"
#include "OutputTestSupport.h"
#include "PdfPageExport.h"
#include "RecordingPort.h"

using namespace outputtest;
using hosttest::TestHost;

namespace {

using Box = std::array<double, 4>;

struct Placement {
    int page;   // from 1
    int crop;   // crop code
};

// One document page per entry, each with one frame per placement of `file`
// at 100 x 100 points (a PDF item's page and crop code as given).
std::string PagesPlacing(const std::string& file, const std::vector<std::vector<Placement>>& pages) {
    std::string spreads;
    for (const std::vector<Placement>& placements : pages) {
        std::string items;
        int top = 36;
        for (const Placement& p : placements) {
            const std::string bounds = "[36, " + std::to_string(top) + ", 136, " + std::to_string(top + 100) + "]";
            if (!items.empty()) items += ",";
            items += R"({"type": "frame", "content": "graphic", "bounds": )" + bounds +
                     R"(, "items": [{"type": "pdf", "bounds": )" + bounds + R"(, "file": ")" + file +
                     R"(", "page": )" + std::to_string(p.page) + R"(, "cropCode": )" + std::to_string(p.crop) + "}]}";
            top += 150;
        }
        if (!spreads.empty()) spreads += ",";
        spreads += R"({"pages": [{"size": [612, 792]}], "items": [)" + items + "]}";
    }
    return R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}], "spreads": [)" + spreads +
           "]}";
}

std::vector<std::string> RenderAll(const UIDRef& doc, const std::string& path) {
    std::string error;
    host::pdf::WriterOptions options;
    options.compress = false;
    auto writer = host::pdf::PdfWriter::OpenFile(path, options, &error);
    EXPECT_TRUE(writer) << error;
    std::vector<std::string> warnings;
    for (UID page : host::layout::DocumentPages(doc.GetDataBase()))
        EXPECT_TRUE(host::pdf::ExportPage(*writer, doc.GetDataBase(), page, PDFExportSettings(), &warnings));
    EXPECT_TRUE(writer->Close(&error)) << error;
    return warnings;
}

// What qpdf reads of the written file: per page, the boxes of the forms it
// draws, and every form object of the file once.
struct Forms {
    std::vector<std::vector<Box>> pages;
    std::map<QPDFObjGen, Box> objects;
};

Forms FormsOf(const std::string& path) {
    Forms out;
    QPDF pdf;
    pdf.processFile(path.c_str());
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        out.pages.emplace_back();
        for (auto& [name, form] : page.getFormXObjects()) {
            const QPDFObjectHandle::Rectangle r = form.getDict().getKey("/BBox").getArrayAsRectangle();
            const Box box = {r.llx, r.lly, r.urx, r.ury};
            out.pages.back().push_back(box);
            out.objects[form.getObjGen()] = box;
        }
    }
    return out;
}

TEST(PlacedPages, APdfShowsThePagePlacedCutToTheChosenBoxOneFormPerPageAndBox) {
    TestHost host(NoPlugIns());
    // Page 2 of the file has a trim box, page 3 an art box; each is placed
    // on a page of its own and then both again on a third page.
    const UIDRef doc = OpenDescription(PagesPlacing(Fixture("three-pages.pdf"), {{{2, 4}}, {{3, 2}}, {{2, 4}, {3, 2}}}));
    ASSERT_TRUE(doc.GetDataBase());
    const std::string path = TempPath("placed-pages.pdf");
    const std::vector<std::string> warnings = RenderAll(doc, path);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(Words(PdfText(path, 1, 1)), (std::vector<std::string>{"Second", "page", "words"}));
    EXPECT_EQ(Words(PdfText(path, 2, 2)), (std::vector<std::string>{"Third", "page", "words"}));
    EXPECT_EQ(Words(PdfText(path, 3, 3)),
              (std::vector<std::string>{"Second", "page", "words", "Third", "page", "words"}));
    const Forms forms = FormsOf(path);
    ASSERT_EQ(forms.pages.size(), 3u);
    const Box trim = {20, 30, 380, 270}, art = {100, 100, 400, 300};
    EXPECT_EQ(forms.pages[0], std::vector<Box>{trim});
    EXPECT_EQ(forms.pages[1], std::vector<Box>{art});
    EXPECT_EQ(forms.pages[2].size(), 2u);
    EXPECT_EQ(forms.objects.size(), 2u);  // placed twice, written once
    EXPECT_EQ(Count(ReadFile(path), "/Subtype /Form"), 2);
}

TEST(PlacedPages, EachCropCodeTakesItsBoxAndCodesThatComeToOneBoxShareAForm) {
    TestHost host(NoPlugIns());
    // Page 3 has media, crop and art boxes; a missing box falls back to the
    // crop box. Crop codes 0..7 in turn, one to a page.
    const Box media = {0, 0, 500, 400}, crop = {50, 50, 450, 350}, art = {100, 100, 400, 300};
    const Box expected[8] = {crop, crop, art, crop, crop, crop, media, crop};
    std::vector<std::vector<Placement>> pages;
    for (int code = 0; code < 8; ++code) pages.push_back({{3, code}});
    pages.push_back({{9, 6}});  // past the last page: the last page
    const UIDRef doc = OpenDescription(PagesPlacing(Fixture("three-pages.pdf"), pages));
    ASSERT_TRUE(doc.GetDataBase());
    const std::string path = TempPath("placed-crop-codes.pdf");
    const std::vector<std::string> warnings = RenderAll(doc, path);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_TRUE(QpdfChecks(path));
    const Forms forms = FormsOf(path);
    ASSERT_EQ(forms.pages.size(), 9u);
    for (int code = 0; code < 8; ++code) {
        EXPECT_EQ(forms.pages[std::size_t(code)], std::vector<Box>{expected[code]}) << "crop code " << code;
        EXPECT_EQ(Words(PdfText(path, code + 1, code + 1)), (std::vector<std::string>{"Third", "page", "words"}));
    }
    EXPECT_EQ(forms.pages[8], std::vector<Box>{media});
    EXPECT_EQ(forms.objects.size(), 3u);  // crop, art and media box
}

TEST(PlacedPages, TheWalkSendsThePortThePageAndCropCodePlaced) {
    TestHost host(NoPlugIns());
    const UIDRef doc = OpenDescription(PagesPlacing(Fixture("three-pages.pdf"), {{{2, 4}, {3, 6}, {7, 2}}}));
    ASSERT_TRUE(doc.GetDataBase());
    RecordingPort port;
    host::PageRenderer renderer(doc.GetDataBase(), &port);
    ASSERT_TRUE(renderer.RenderPage(host::layout::DocumentPages(doc.GetDataBase()).front()));
    EXPECT_EQ(port.placedPages, (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {2, 6}, {2, 2}}));
}

// A host document of two pages, each with a line of its own words, saved
// to `path`.
void SaveTwoPageDocument(const std::string& path) {
    const UIDRef doc = OpenDescription(R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "swatches": [{"name": "Ink", "cmyk": [0, 0, 0, 100], "tint": 100}],
      "paragraphStyles": [{"name": "Body", "font": "Nimbus Sans", "pointSize": 12, "leading": 14}],
      "spreads": [
        {"pages": [{"size": [300, 200]}], "items": [{"type": "frame", "content": "text", "bounds": [20, 20, 280, 180],
          "text": {"paragraphs": [{"style": "Body", "runs": [{"text": "alpha words first"}]}]}}]},
        {"pages": [{"size": [300, 200]}], "items": [{"type": "frame", "content": "text", "bounds": [20, 20, 280, 180],
          "text": {"paragraphs": [{"style": "Body", "runs": [{"text": "beta words second"}]}]}},
          {"type": "frame", "content": "graphic", "bounds": [0, 150, 300, 200], "fill": "Ink"}]}]})");
    ASSERT_TRUE(doc.GetDataBase());
    std::string error;
    ASSERT_TRUE(host::docfile::Save(*dynamic_cast<host::Database*>(doc.GetDataBase()), path, &error)) << error;
}

TEST(PlacedPages, APlacedPageOfAHostDocumentIsDrawnByTheWalkIntoOneForm) {
    TestHost host(NoPlugIns());
    const std::string placed = TempPath("placed-host-document.indd");
    SaveTwoPageDocument(placed);
    // Page 2 of the document in two frames on two pages.
    const UIDRef doc = OpenDescription(PagesPlacing(placed, {{{2, 3}}, {{2, 3}}}));
    ASSERT_TRUE(doc.GetDataBase());
    const std::string path = TempPath("placed-host-document.pdf");
    const std::vector<std::string> warnings = RenderAll(doc, path);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_TRUE(QpdfChecks(path));
    const std::vector<std::string> second = {"beta", "words", "second"};
    EXPECT_EQ(Words(PdfText(path, 1, 1)), second);
    EXPECT_EQ(Words(PdfText(path, 2, 2)), second);
    const Forms forms = FormsOf(path);
    ASSERT_EQ(forms.pages.size(), 2u);
    EXPECT_EQ(forms.pages[0], (std::vector<Box>{{0, 0, 300, 200}}));
    EXPECT_EQ(forms.objects.size(), 1u);
    // The placed page's text is the form's, in the placed page's font.
    EXPECT_EQ(Count(ReadFile(path), "/Subtype /Form"), 1);
    EXPECT_NE(Tool({"pdffonts", path}).find("NimbusSans"), std::string::npos);
}

TEST(PlacedPages, AHostDocumentThatPlacesItselfIsDrawnOnceWithAWarning) {
    TestHost host(NoPlugIns());
    const std::string self = TempPath("places-itself.indd");
    SaveTwoPageDocument(self);
    // A document whose page shows the file's first page, saved as that file:
    // the file now places itself.
    const UIDRef doc = OpenDescription(PagesPlacing(self, {{{1, 3}}}));
    ASSERT_TRUE(doc.GetDataBase());
    std::string error;
    ASSERT_TRUE(host::docfile::Save(*dynamic_cast<host::Database*>(doc.GetDataBase()), self, &error)) << error;
    const std::string path = TempPath("places-itself.pdf");
    const std::vector<std::string> warnings = RenderAll(doc, path);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("places itself"), std::string::npos) << warnings[0];
    ASSERT_TRUE(QpdfChecks(path));
    // The file's page is drawn once, and inside it the grey box stands for
    // the page it places.
    EXPECT_EQ(Count(ReadFile(path), "/Subtype /Form"), 1);
    EXPECT_EQ(Count(ReadFile(path), "0.5 g"), 1);
}

}  // namespace

namespace {

// Page 1 of `doc` drawn by the walk through the cairo port at 72 ppi on
// white; answers the renderer's warnings.
std::vector<std::string> Raster(const UIDRef& doc, int width, int height, std::vector<uint32_t>* pixels,
                                const std::string& ghostscript = "gs") {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    std::vector<std::string> warnings;
    {
        host::CairoPort port(cr);
        port.SetGhostscript(ghostscript, 60);
        host::PageRenderer renderer(doc.GetDataBase(), &port);
        EXPECT_TRUE(renderer.RenderPage(host::layout::DocumentPages(doc.GetDataBase()).front()));
        warnings = renderer.Warnings();
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    pixels->assign(std::size_t(width) * std::size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            (*pixels)[std::size_t(y * width + x)] =
                reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) + y * stride)[x] & 0xFFFFFF;
    cairo_surface_destroy(surface);
    return warnings;
}

// One frame at 0,0 of `width` x `height` showing `file` (page and crop code
// for a PDF).
std::string OneFrame(const std::string& type, const std::string& file, int width, int height, int page = 1,
                     int crop = 3) {
    const std::string bounds = "[0, 0, " + std::to_string(width) + ", " + std::to_string(height) + "]";
    std::string item = R"({"type": ")" + type + R"(", "bounds": )" + bounds + R"(, "file": ")" + file + "\"";
    if (type == "pdf") item += R"(, "page": )" + std::to_string(page) + R"(, "cropCode": )" + std::to_string(crop);
    return R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}], "spreads": [{"pages": [{"size": [612, 792]}], "items": [{"type": "frame", "content": "graphic", "bounds": )" +
           bounds + R"(, "items": [)" + item + "}]}]}]}";
}

}  // namespace

TEST(PlacedPages, TheRasterPortDrawsAPlacedPdfPageCutToItsBoxAndEpsThroughGhostscript) {
    TestHost host(NoPlugIns());
    // Page 2's red square fills user space 20..120 x 30..130: its trim box
    // starts at 20,30, its media box at 0,0.
    const struct {
        int crop, width, height;
        int redX, redY, whiteX, whiteY;
    } cases[] = {
        {4, 360, 240, 50, 190, 200, 50},  // trim: the square at 0..100 x 140..240
        {6, 400, 300, 70, 220, 10, 290},  // media: the square at 20..120 x 170..270
    };
    for (const auto& c : cases) {
        const UIDRef doc = OpenDescription(OneFrame("pdf", Fixture("three-pages.pdf"), c.width, c.height, 2, c.crop));
        ASSERT_TRUE(doc.GetDataBase());
        std::vector<uint32_t> pixels;
        const std::vector<std::string> warnings = Raster(doc, 612, 792, &pixels);
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        EXPECT_EQ(pixels[std::size_t(c.redY * 612 + c.redX)], 0xFF0000u) << "crop code " << c.crop;
        EXPECT_EQ(pixels[std::size_t(c.whiteY * 612 + c.whiteX)], 0xFFFFFFu) << "crop code " << c.crop;
        // Outside the frame nothing is drawn.
        EXPECT_EQ(pixels[std::size_t((c.height + 5) * 612 + 5)], 0xFFFFFFu);
    }
    // The EPS's words are dark pixels inside its 160 x 40 box; without
    // Ghostscript the stand-in grey box and one warning.
    const UIDRef doc = OpenDescription(OneFrame("eps", Fixture("placed.eps"), 160, 40));
    ASSERT_TRUE(doc.GetDataBase());
    std::vector<uint32_t> pixels;
    std::vector<std::string> warnings = Raster(doc, 200, 60, &pixels);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 160; ++x) dark += (pixels[std::size_t(y * 200 + x)] & 0xFF) < 0x60;
    EXPECT_GT(dark, 20);
    EXPECT_EQ(pixels[std::size_t(2 * 200 + 150)], 0xFFFFFFu);  // above the words: the EPS's own white
    warnings = Raster(doc, 200, 60, &pixels, "/nonexistent/gs");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Ghostscript (\"/nonexistent/gs\") is not available"), std::string::npos) << warnings[0];
    EXPECT_EQ(pixels[std::size_t(20 * 200 + 80)], 0x808080u);
}

namespace {

// Page 1 of a PDF file rendered by pdftoppm at 72 ppi, as 0xRRGGBB pixels.
bool PopplerPixels(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels) {
    std::string ppm;
    if (RunTool({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", path}, &ppm) != 0) return false;
    std::istringstream in(ppm);
    std::string magic;
    int max = 0;
    in >> magic >> *width >> *height >> max;
    in.get();
    if (magic != "P6" || max != 255) return false;
    const std::size_t at = std::size_t(in.tellg());
    if (ppm.size() < at + std::size_t(*width) * std::size_t(*height) * 3) return false;
    pixels->resize(std::size_t(*width) * std::size_t(*height));
    for (std::size_t i = 0; i < pixels->size(); ++i)
        (*pixels)[i] = uint32_t(uint8_t(ppm[at + i * 3])) << 16 | uint32_t(uint8_t(ppm[at + i * 3 + 1])) << 8 |
                       uint8_t(ppm[at + i * 3 + 2]);
    return true;
}

}  // namespace

TEST(PlacedPages, ATurnedPageShowsTurnedInBothPortsCutToItsBox) {
    TestHost host(NoPlugIns());
    // The file's page is turned a quarter clockwise: its trim box shows as
    // 240 x 360 with the red square in its top left corner.
    const UIDRef doc = OpenDescription(OneFrame("pdf", Fixture("rotated.pdf"), 240, 360, 1, 4));
    ASSERT_TRUE(doc.GetDataBase());
    const std::string path = TempPath("placed-rotated.pdf");
    std::vector<std::string> warnings = RenderAll(doc, path);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(Words(PdfText(path)), (std::vector<std::string>{"Second", "page", "words"}));
    const Forms forms = FormsOf(path);
    ASSERT_EQ(forms.pages.size(), 1u);
    EXPECT_EQ(forms.pages[0], (std::vector<Box>{{20, 30, 380, 270}}));
    int width = 0, height = 0;
    std::vector<uint32_t> pdfPixels, rasterPixels;
    ASSERT_TRUE(PopplerPixels(path, &width, &height, &pdfPixels));
    ASSERT_EQ(width, 612);
    warnings = Raster(doc, 612, 792, &rasterPixels);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    for (const std::vector<uint32_t>* pixels : {&pdfPixels, &rasterPixels}) {
        EXPECT_EQ((*pixels)[50 * 612 + 50], 0xFF0000u);
        EXPECT_EQ((*pixels)[50 * 612 + 150], 0xFFFFFFu);
        EXPECT_EQ((*pixels)[300 * 612 + 200], 0xFFFFFFu);
    }
}

TEST(PlacedPages, TheRasterPortDrawsAPlacedHostDocumentPageByTheWalk) {
    TestHost host(NoPlugIns());
    const std::string placed = TempPath("raster-host-document.indd");
    SaveTwoPageDocument(placed);
    // Page 2 (300 x 200, a black band along its bottom quarter) in a 150 x
    // 100 frame.
    const UIDRef doc = OpenDescription(OneFrame("pdf", placed, 150, 100, 2, 3));
    ASSERT_TRUE(doc.GetDataBase());
    std::vector<uint32_t> pixels;
    const std::vector<std::string> warnings = Raster(doc, 200, 150, &pixels);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(pixels[90 * 200 + 75], 0x000000u);   // the band
    EXPECT_EQ(pixels[50 * 200 + 75], 0xFFFFFFu);   // above it
    EXPECT_EQ(pixels[120 * 200 + 75], 0xFFFFFFu);  // below the frame
    int dark = 0;  // the page's words near its top
    for (int y = 8; y < 20; ++y)
        for (int x = 10; x < 140; ++x) dark += (pixels[std::size_t(y * 200 + x)] & 0xFF) < 0x80;
    EXPECT_GT(dark, 10);
}
