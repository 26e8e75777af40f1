// Placed PDF pages and EPS files: a page placed in two frames on two pages
// is one form XObject whose text extracts from both; EPS is converted by
// Ghostscript and its text extracts; without Ghostscript a grey box of the
// EPS's bounds stands in and one warning is recorded per file.
#include "OutputTestSupport.h"
#include "PdfPageExport.h"
#include "PlacedPdfSet.h"

using namespace outputtest;
using hosttest::TestHost;

namespace {

// Two pages, each with two frames showing `file`.
std::string PlacedDocument(const char* type, const char* file) {
    auto frame = [&](int top) {
        return std::string("{\"type\": \"frame\", \"content\": \"graphic\", \"bounds\": [36, ") + std::to_string(top) +
               ", 236, " + std::to_string(top + 100) + "], \"items\": [{\"type\": \"" + type +
               "\", \"bounds\": [36, " + std::to_string(top) + ", 236, " + std::to_string(top + 100) +
               "], \"file\": \"@FIXTURES@/" + file + "\"}]}";
    };
    const std::string items = "[" + frame(36) + "," + frame(300) + "]";
    return std::string(R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": )") +
           items + R"(}, {"pages": [{"size": [612, 792]}], "items": )" + items + "}]}";
}

// Renders every page of `doc` into `path`; answers the warnings.
std::vector<std::string> RenderAll(const UIDRef& doc, const std::string& path, const std::string& ghostscript = "gs") {
    std::string error;
    host::pdf::WriterOptions options;
    options.compress = false;
    auto writer = host::pdf::PdfWriter::OpenFile(path, options, &error);
    EXPECT_TRUE(writer) << error;
    writer->PlacedPages().SetGhostscript(ghostscript, 60);
    std::vector<std::string> warnings;
    for (UID page : host::layout::DocumentPages(doc.GetDataBase()))
        EXPECT_TRUE(host::pdf::ExportPage(*writer, doc.GetDataBase(), page, PDFExportSettings(), &warnings));
    EXPECT_TRUE(writer->Close(&error)) << error;
    return warnings;
}

TEST(PlacedFiles, APdfPagePlacedTwiceOnTwoPagesIsOneFormWhoseTextExtracts) {
    TestHost host(NoPlugIns());
    const UIDRef doc = OpenDescription(PlacedDocument("pdf", "placed.pdf"));
    ASSERT_TRUE(doc.GetDataBase());
    const std::string path = TempPath("placed-pdf.pdf");
    const std::vector<std::string> warnings = RenderAll(doc, path);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_TRUE(QpdfChecks(path));
    const std::string pdf = ReadFile(path);
    EXPECT_EQ(Count(pdf, "/Subtype /Form"), 1);
    EXPECT_EQ(Count(pdf, "/Fm1 Do"), 4);
    const std::vector<std::string> twice = {"Placed", "page", "words", "Placed", "page", "words"};
    EXPECT_EQ(Words(PdfText(path, 1, 1)), twice);
    EXPECT_EQ(Words(PdfText(path, 2, 2)), twice);
}

// placed.pdf uses Helvetica without embedding it: plain PDF places the
// page and warns once, naming the font; a PDF/X file leaves the page out
// (a grey box) with the reason, and no font of it reaches the file.
TEST(PlacedFiles, APlacedPdfWithAnUnembeddedFontIsWarnedOfAndLeftOutOfPdfX) {
    TestHost host(NoPlugIns());
    const UIDRef doc = OpenDescription(PlacedDocument("pdf", "placed.pdf"));
    ASSERT_TRUE(doc.GetDataBase());
    for (const auto standard : {host::pdf::PdfStandard::kNone, host::pdf::PdfStandard::kPdfX4}) {
        const bool plain = standard == host::pdf::PdfStandard::kNone;
        const std::string path = TempPath(plain ? "unembedded-plain.pdf" : "unembedded-x4.pdf");
        std::string error;
        host::pdf::WriterOptions options;
        options.standard = standard;
        auto writer = host::pdf::PdfWriter::OpenFile(path, options, &error);
        ASSERT_TRUE(writer) << error;
        std::vector<std::string> warnings;
        for (UID page : host::layout::DocumentPages(doc.GetDataBase()))
            EXPECT_TRUE(host::pdf::ExportPage(*writer, doc.GetDataBase(), page, PDFExportSettings(), &warnings));
        ASSERT_EQ(writer->Warnings().size(), 1u) << ::testing::PrintToString(writer->Warnings());
        EXPECT_NE(writer->Warnings()[0].find("uses the font Helvetica, which it does not embed"), std::string::npos);
        ASSERT_TRUE(writer->Close(&error)) << error;
        ASSERT_TRUE(QpdfChecks(path));
        const std::string fonts = Tool({"pdffonts", path});
        EXPECT_EQ(fonts.find("Helvetica") != std::string::npos, plain) << fonts;
        if (plain) {
            EXPECT_TRUE(warnings.empty());
        } else {
            ASSERT_FALSE(warnings.empty());
            EXPECT_NE(warnings[0].find("a PDF/X file takes no font that is not embedded (Helvetica)"), std::string::npos)
                << warnings[0];
        }
    }
}

TEST(PlacedFiles, ADamagedPlacedPdfIsAWarningAndAGreyBox) {
    TestHost host(NoPlugIns());
    const std::string bad = TempPath("damaged.pdf");
    WriteFile(bad, "%PDF-1.4\nthis is not a PDF at all\n");
    std::string json = PlacedDocument("pdf", "placed.pdf");
    for (std::size_t at; (at = json.find("@FIXTURES@/placed.pdf")) != std::string::npos;) json.replace(at, 21, bad);
    const UIDRef doc = OpenDescription(json);
    ASSERT_TRUE(doc.GetDataBase());
    const std::string path = TempPath("damaged-placed.pdf");
    const std::vector<std::string> warnings = RenderAll(doc, path);
    ASSERT_GE(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("damaged.pdf\" cannot be read"), std::string::npos) << warnings[0];
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(Count(ReadFile(path), "0.5 g"), 4);
}

TEST(PlacedFiles, EpsIsConvertedByGhostscriptOrStandsAsAGreyBoxWithOneWarning) {
    TestHost host(NoPlugIns());
    const UIDRef doc = OpenDescription(PlacedDocument("eps", "placed.eps"));
    ASSERT_TRUE(doc.GetDataBase());

    const std::string converted = TempPath("placed-eps.pdf");
    std::vector<std::string> warnings = RenderAll(doc, converted);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_TRUE(QpdfChecks(converted));
    EXPECT_EQ(Words(PdfText(converted, 1, 1)),
              (std::vector<std::string>{"Words", "from", "the", "EPS", "Words", "from", "the", "EPS"}));
    EXPECT_EQ(Count(ReadFile(converted), "/Subtype /Form"), 1);  // converted once, one form

    // Ghostscript made unavailable: grey boxes of the EPS's bounds, one
    // warning for the file however often it is placed.
    const std::string missing = TempPath("placed-eps-missing.pdf");
    warnings = RenderAll(doc, missing, "/nonexistent/gs");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("placed.eps\" cannot be converted: Ghostscript (\"/nonexistent/gs\") is not available"),
              std::string::npos)
        << warnings[0];
    ASSERT_TRUE(QpdfChecks(missing));
    EXPECT_EQ(Words(PdfText(missing)), std::vector<std::string>{});
    const std::string pdf = ReadFile(missing);
    EXPECT_EQ(Count(pdf, "0.5 g"), 4);
    EXPECT_NE(pdf.find("36 36 m\n236 36 l\n236 136 l\n36 136 l\nh\n0.5 g\nf\n"), std::string::npos);
}

TEST(PlacedFiles, GhostscriptThatRunsTooLongIsStopped) {
    TestHost host(NoPlugIns());
    const std::string loop = TempPath("loop.eps");
    WriteFile(loop, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{} loop\n");
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(host::pdf::ConvertEpsToPdf("gs", loop, TempPath("loop.pdf"), 1, &error));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_NE(error.find("longer than 1 seconds"), std::string::npos) << error;
}

// An EPS whose text runs mostly upward (a 90-degree label) comes out of the
// conversion as it stands: upright, its band on top, not turned to make the
// text horizontal; and its font is embedded.
TEST(PlacedFiles, AnEpsWithVerticalTextKeepsItsPageUprightAndItsFontsEmbedded) {
    TestHost host(NoPlugIns());
    const std::string eps = TempPath("vertical.eps"), pdf = TempPath("vertical.pdf");
    std::string body = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 300\n0 260 200 40 rectfill\n"
                       "/Helvetica findfont 14 scalefont setfont\n";
    for (int line = 0; line < 8; ++line)
        body += "gsave " + std::to_string(30 + 18 * line) + " 20 translate 90 rotate 0 0 moveto (Upward label " +
                std::to_string(line) + ") show grestore\n";
    WriteFile(eps, body + "showpage\n%%EOF\n");
    std::string error;
    ASSERT_TRUE(host::pdf::ConvertEpsToPdf("gs", eps, pdf, 30, &error)) << error;
    ASSERT_TRUE(QpdfChecks(pdf));
    const std::string info = Tool({"pdfinfo", pdf});
    EXPECT_NE(info.find("200 x 300 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page rot:        0"), std::string::npos) << info;
    // A 10-dpi grey render (28 x 42 pixels): the top rows are the band.
    std::string raster;
    ASSERT_TRUE(Ghostscript(pdf, "pgmraw", &raster, {"-r10", "-sOutputFile=-"}));
    std::istringstream header(raster);
    std::vector<std::string> fields;
    for (std::string line; fields.size() < 3 && std::getline(header, line);)
        if (!line.empty() && line[0] != '#') fields.push_back(line);
    ASSERT_EQ(fields, (std::vector<std::string>{"P5", "28 42", "255"})) << raster.substr(0, 60);
    const std::string pixels = raster.substr(std::size_t(header.tellg()));
    ASSERT_EQ(pixels.size(), 28u * 42u);
    EXPECT_LT(uint8_t(pixels[28 * 1 + 14]), 64) << "the band is not on top";
    EXPECT_GT(uint8_t(pixels[28 * 40 + 2]), 192) << "the foot is not blank";
    // Every font in the file is embedded (pdffonts: name, type, encoding,
    // emb, sub, uni, object number, generation).
    std::istringstream fonts(Tool({"pdffonts", pdf}));
    int rows = 0;
    for (std::string line; std::getline(fonts, line);) {
        const std::vector<std::string> w = Words(line);
        if (++rows <= 2 || w.size() < 6) continue;
        EXPECT_EQ(w[w.size() - 5], "yes") << line;
    }
    EXPECT_GT(rows, 2);
}

}  // namespace
