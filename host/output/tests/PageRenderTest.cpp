// Pages of documents rendered into PDF: the fixture page's text extracts in
// order from two embedded subset fonts, its CMYK frame is filled and
// stroked, its JPEG is passed through once; pictures are written once per
// file however often they are placed; a PNG keeps its alpha as a soft mask.
#include <set>

#include "IDocument.h"
#include "JpegHeader.h"
#include "OutputTestSupport.h"
#include "PdfPageExport.h"
#include "PdfPort.h"
#include "PDFExportSettings.h"

using namespace outputtest;
using namespace host::pdf;
using hosttest::TestHost;

namespace {

UID FirstPage(const UIDRef& doc) {
    const std::vector<UID> pages = host::layout::DocumentPages(doc.GetDataBase());
    return pages.empty() ? kInvalidUID : pages.front();
}

// The rows of pdfimages -list below its two heading lines.
std::vector<std::vector<std::string>> ImageRows(const std::string& path) {
    std::istringstream in(Tool({"pdfimages", "-list", path}));
    std::vector<std::vector<std::string>> rows;
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (++n > 2 && !line.empty()) rows.push_back(Words(line));
    return rows;
}

// The rows of pdffonts below its two heading lines.
std::vector<std::vector<std::string>> FontRows(const std::string& path) {
    std::istringstream in(Tool({"pdffonts", path}));
    std::vector<std::vector<std::string>> rows;
    int n = 0;
    for (std::string line; std::getline(in, line);)
        if (++n > 2 && !line.empty()) rows.push_back(Words(line));
    return rows;
}

class PageRender : public ::testing::Test {
protected:
    TestHost host{NoPlugIns()};

    // Renders the first page of `doc` alone into `path`.
    std::string RenderFirstPage(const UIDRef& doc, const std::string& name, bool compress,
                                std::vector<std::string>* warnings = nullptr) {
        const std::string path = TempPath(name);
        std::string error;
        WriterOptions options;
        options.compress = compress;
        options.title = "story page";
        auto writer = PdfWriter::OpenFile(path, options, &error);
        EXPECT_TRUE(writer) << error;
        if (!writer) return path;
        std::vector<std::string> local;
        EXPECT_TRUE(ExportPage(*writer, doc.GetDataBase(), FirstPage(doc), PDFExportSettings(), warnings ? warnings : &local));
        EXPECT_TRUE(writer->Close(&error)) << error;
        return path;
    }
};

TEST_F(PageRender, TheFixturePageGivesItsTextFontsFrameAndPictureBack) {
    const UIDRef doc = OpenDescription(ReadFile(Fixture("story-page.json")));
    ASSERT_TRUE(doc.GetDataBase());
    std::vector<std::string> warnings;
    const std::string path = RenderFirstPage(doc, "story-page.pdf", false, &warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_TRUE(QpdfChecks(path));

    // The story's words, all of them, in order.
    const std::vector<std::string> expected = Words(ReadFile(Fixture("story-page.words")));
    ASSERT_EQ(expected.size(), 300u);
    EXPECT_EQ(Words(PdfText(path)), expected);

    // Each font once, embedded as a subset, with a ToUnicode map.
    const auto fonts = FontRows(path);
    ASSERT_EQ(fonts.size(), 2u);
    std::set<std::string> names;
    for (const auto& row : fonts) {
        ASSERT_GE(row.size(), 7u);
        const std::string& name = row[0];
        ASSERT_GT(name.size(), 7u);
        EXPECT_EQ(name[6], '+') << name;
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(name[std::size_t(i)] >= 'A' && name[std::size_t(i)] <= 'Z') << name;
        names.insert(name.substr(7));
        // emb, sub, uni are the three columns before the object number.
        const std::size_t n = row.size();
        EXPECT_EQ(row[n - 5], "yes") << name << " embedded";
        EXPECT_EQ(row[n - 4], "yes") << name << " subset";
        EXPECT_EQ(row[n - 3], "yes") << name << " ToUnicode";
    }
    EXPECT_EQ(names, (std::set<std::string>{"NimbusSans-Regular", "DejaVuSerif"}));
    const std::string pdf = ReadFile(path);
    EXPECT_EQ(Count(pdf, "/FontFile3"), 1);  // the CFF OpenType face
    EXPECT_EQ(Count(pdf, "/FontFile2"), 1);  // the TrueType face
    // A subset is much smaller than the face it comes from.
    EXPECT_LT(pdf.size(), std::filesystem::file_size("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf") / 2);

    // Exactly one image, whose data are the JPEG's bytes.
    const auto images = ImageRows(path);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0][2], "image");
    EXPECT_EQ(images[0][3], "40");
    EXPECT_EQ(images[0][4], "30");
    EXPECT_EQ(images[0][8], "jpeg");
    EXPECT_EQ(Count(pdf, ReadFile(Fixture("picture.jpg"))), 1);

    // The frame: filled with its CMYK swatch and stroked in black, 2 pt.
    EXPECT_NE(pdf.find("0 0.6 1 0 k"), std::string::npos);
    EXPECT_NE(pdf.find("2 w [] 0 d\n0 0 0 1 K\n"), std::string::npos);
    // The picture is clipped to its frame's path: the clip comes first and
    // ends with the picture.
    EXPECT_NE(pdf.find("320 620 m\n576 620 l\n576 760 l\n320 760 l\nh\nW n\n"), std::string::npos);
    const std::size_t clip = pdf.find("W n\n"), image = pdf.find("/Im1 Do Q\nQ\n");
    EXPECT_LT(clip, image);
    EXPECT_NE(image, std::string::npos);
}

TEST_F(PageRender, TheExportSettingsBleedsGiveThePagesBoxes) {
    const UIDRef doc = OpenDescription(ReadFile(Fixture("story-page.json")));
    ASSERT_TRUE(doc.GetDataBase());
    PDFExportSettings settings;
    settings.bleedTop = settings.bleedBottom = settings.bleedInside = settings.bleedOutside = 9;
    const std::string path = TempPath("bleed.pdf");
    std::string error;
    auto writer = PdfWriter::OpenFile(path, WriterOptions(), &error);
    ASSERT_TRUE(writer);
    std::vector<std::string> warnings;
    ASSERT_TRUE(ExportPage(*writer, doc.GetDataBase(), FirstPage(doc), settings, &warnings));
    ASSERT_TRUE(ExportPage(*writer, doc.GetDataBase(), FirstPage(doc), PDFExportSettings(), &warnings));
    ASSERT_TRUE(writer->Close(&error)) << error;
    ASSERT_TRUE(QpdfChecks(path));
    const std::vector<std::string> first = Words(Tool({"pdfinfo", "-box", "-f", "1", "-l", "1", path}));
    const std::vector<std::string> second = Words(Tool({"pdfinfo", "-box", "-f", "2", "-l", "2", path}));
    auto box = [](const std::vector<std::string>& words, const std::string& name) {
        for (std::size_t i = 0; i + 4 < words.size(); ++i)
            if (words[i] == name) return words[i + 1] + " " + words[i + 2] + " " + words[i + 3] + " " + words[i + 4];
        return std::string();
    };
    EXPECT_EQ(box(first, "MediaBox:"), "0.00 0.00 630.00 810.00");
    EXPECT_EQ(box(first, "BleedBox:"), "0.00 0.00 630.00 810.00");
    EXPECT_EQ(box(first, "TrimBox:"), "9.00 9.00 621.00 801.00");
    for (const char* name : {"MediaBox:", "BleedBox:", "TrimBox:"})
        EXPECT_EQ(box(second, name), "0.00 0.00 612.00 792.00") << name;
    // The page's content moves with the trim box: the same text either way.
    EXPECT_EQ(Words(PdfText(path, 1, 1)), Words(PdfText(path, 2, 2)));
}

TEST_F(PageRender, AnItemListDrawnIntoAFormIsPlacedOnManyPagesAsOneObject) {
    const UIDRef doc = OpenDescription(ReadFile(Fixture("story-page.json")));
    IDataBase* db = doc.GetDataBase();
    ASSERT_TRUE(db);
    const UID page = FirstPage(doc);
    const std::vector<UID> items = host::layout::SpreadItems(db, host::layout::SpreadOf(db, page));
    const std::string path = TempPath("item-form.pdf");
    std::string error;
    WriterOptions options;
    options.compress = false;
    auto writer = PdfWriter::OpenFile(path, options, &error);
    ASSERT_TRUE(writer);
    std::vector<std::string> warnings;
    // Only the text frame, into a form of the page's size.
    const int32_t form = ExportItemsToForm(*writer, db, {items.at(0)}, PMRect(0, 0, 612, 792), &warnings);
    ASSERT_GT(form, 0);
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 2; ++i) {
        writer->BeginPage(PageBoxes{PMRect(0, 0, 612, 792), {}, {}, {}});
        writer->PlaceForm(form, identity);
        writer->EndPage();
    }
    ASSERT_TRUE(writer->Close(&error)) << error;
    ASSERT_TRUE(QpdfChecks(path));
    const std::vector<std::string> expected = Words(ReadFile(Fixture("story-page.words")));
    EXPECT_EQ(Words(PdfText(path, 1, 1)), expected);
    EXPECT_EQ(Words(PdfText(path, 2, 2)), expected);
    const std::string pdf = ReadFile(path);
    EXPECT_EQ(Count(pdf, "/Subtype /Form"), 1);
    EXPECT_EQ(Count(pdf, "/Subtype /Image"), 0);  // the picture frame was not in the list
}

TEST_F(PageRender, TheDocumentsNameIsTheTitleAndTheSettingsSayWhetherToCompress) {
    const UIDRef doc = OpenDescription(ReadFile(Fixture("story-page.json")));
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc));
    ASSERT_TRUE(document);
    const std::string name = document->GetDocumentName().GetUTF8String();
    ASSERT_FALSE(name.empty());
    for (bool compress : {true, false}) {
        PDFExportSettings settings;
        settings.compress = compress;
        const WriterOptions options = OptionsForDocument(doc.GetDataBase(), settings);
        EXPECT_EQ(options.title, name);
        std::string pdf;
        auto writer = PdfWriter::OpenMemory(&pdf, options);
        std::vector<std::string> warnings;
        ASSERT_TRUE(ExportPage(*writer, doc.GetDataBase(), FirstPage(doc), settings, &warnings));
        std::string error;
        ASSERT_TRUE(writer->Close(&error)) << error;
        const std::string path = TempPath("titled.pdf");
        WriteFile(path, pdf);
        ASSERT_TRUE(QpdfChecks(path));
        EXPECT_NE(Tool({"pdfinfo", path}).find("Title:           " + name + "\n"), std::string::npos);
        // The page's operators stand in the file only when not compressed.
        EXPECT_EQ(pdf.find("0 0.6 1 0 k") == std::string::npos, compress);
    }
}

TEST_F(PageRender, APictureIsWrittenOnceHoweverOftenItIsPlaced) {
    std::string pdf;
    WriterOptions options;
    auto writer = PdfWriter::OpenMemory(&pdf, options);
    for (int page = 0; page < 1000; ++page) {
        ASSERT_TRUE(writer->BeginPage(PageBoxes{PMRect(0, 0, 200, 200), {}, {}, {}}));
        PdfPort port(*writer);
        std::string error;
        // By two spellings of the same file.
        const std::string file = page % 2 ? Fixture("picture.jpg") : Fixture("../fixtures/picture.jpg");
        ASSERT_TRUE(port.DrawImage(file, PMRect(10, 10, 50, 40), &error)) << error;
        ASSERT_TRUE(writer->EndPage());
    }
    std::string error;
    ASSERT_TRUE(writer->Close(&error)) << error;
    const std::string path = TempPath("thousand.pdf");
    WriteFile(path, pdf);
    ASSERT_TRUE(QpdfChecks(path));
    const auto rows = ImageRows(path);
    ASSERT_EQ(rows.size(), 1000u);
    std::set<std::string> objects;
    for (const auto& row : rows) objects.insert(row[row.size() - 2]);  // object number
    EXPECT_EQ(objects.size(), 1u);
    EXPECT_EQ(Count(pdf, "/Subtype /Image"), 1);
    EXPECT_EQ(Count(pdf, ReadFile(Fixture("picture.jpg"))), 1);
}

TEST_F(PageRender, APngWithAlphaIsFlateCompressedWithASoftMask) {
    std::string pdf;
    auto writer = PdfWriter::OpenMemory(&pdf, WriterOptions());
    writer->BeginPage(PageBoxes{PMRect(0, 0, 100, 100), {}, {}, {}});
    PdfPort port(*writer);
    std::string error;
    ASSERT_TRUE(port.DrawImage(Fixture("alpha.png"), PMRect(0, 0, 32, 24), &error)) << error;
    // What cannot be placed is refused with the file's name.
    EXPECT_FALSE(port.DrawImage(Fixture("story-page.json"), PMRect(0, 0, 10, 10), &error));
    EXPECT_NE(error.find("story-page.json\" is no JPEG, PNG or TIFF file"), std::string::npos) << error;
    EXPECT_FALSE(port.DrawImage(Fixture("missing.png"), PMRect(0, 0, 10, 10), &error));
    EXPECT_NE(error.find("is missing"), std::string::npos) << error;
    writer->EndPage();
    ASSERT_TRUE(writer->Close(&error)) << error;
    const std::string path = TempPath("alpha.pdf");
    WriteFile(path, pdf);
    ASSERT_TRUE(QpdfChecks(path));
    const auto rows = ImageRows(path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], "image");
    EXPECT_EQ(rows[0][5], "rgb");
    EXPECT_EQ(rows[1][2], "smask");
    EXPECT_EQ(rows[1][5], "gray");
    for (const auto& row : rows) {
        EXPECT_EQ(row[3], "16");
        EXPECT_EQ(row[4], "12");
        EXPECT_EQ(row[8], "image");  // Flate-compressed pixels
    }
    EXPECT_EQ(Count(pdf, "/SMask "), 1);
}

TEST(JpegHeader, ReadsTheMarkersAndRefusesDamagedFiles) {
    const std::string good = ReadFile(Fixture("picture.jpg"));
    JpegHeader header;
    std::string error;
    ASSERT_TRUE(ReadJpegHeader(reinterpret_cast<const uint8_t*>(good.data()), good.size(), &header, &error));
    EXPECT_EQ(header.width, 40);
    EXPECT_EQ(header.height, 30);
    EXPECT_EQ(header.components, 3);
    EXPECT_FALSE(header.adobe);

    using Bytes = std::vector<uint8_t>;
    const Bytes sof = {0xFF, 0xC0, 0x00, 0x14, 8, 0x00, 0x02, 0x00, 0x03, 4, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0, 4, 0x11, 0};
    const Bytes adobe = {0xFF, 0xEE, 0x00, 0x0E, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 2};
    auto jpeg = [](std::initializer_list<Bytes> parts) {
        Bytes out = {0xFF, 0xD8};
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    struct Case {
        int row;
        Bytes data;
        bool ok;
        const char* message;
        bool adobe;
    } cases[] = {
        {1, jpeg({adobe, sof, {0xFF, 0xD9}}), true, "", true},   // CMYK stored inverted
        {2, jpeg({sof, {0xFF, 0xD9}}), true, "", false},
        {3, {0x89, 'P', 'N', 'G'}, false, "is no JPEG file", false},
        {4, jpeg({{0xFF, 0xD9, 0, 0}}), false, "without a frame header", false},
        {5, jpeg({{0xFF, 0xC0, 0x00, 0x40, 8}}), false, "damaged", false},  // length past the end
        {6, jpeg({{0xFF, 0xC3, 0x00, 0x0B, 8, 0, 2, 0, 3, 1, 1, 0x11, 0}}), false, "lossless", false},
        {7, jpeg({{0x12, 0x34, 0, 0}}), false, "damaged", false},
        {8, jpeg({{0xFF, 0xC0, 0x00, 0x0B, 8, 0, 0, 0, 3, 1, 1, 0x11, 0}}), false, "without a size", false},
        {9, jpeg({{0xFF, 0xC0, 0x00, 0x0B, 8, 0, 2, 0, 3, 2, 1, 0x11, 0}}), false, "colour model", false},
    };
    for (const Case& c : cases) {
        JpegHeader got;
        error.clear();
        EXPECT_EQ(ReadJpegHeader(c.data.data(), c.data.size(), &got, &error), c.ok) << "row " << c.row;
        EXPECT_NE(error.find(c.message), std::string::npos) << "row " << c.row << ": " << error;
        if (c.ok) {
            EXPECT_EQ(got.adobe, c.adobe) << "row " << c.row;
        }
    }
}

// Right-to-left runs: the glyphs come in visual order, so a cluster's text
// ends where the next cluster in text order starts, not where the next glyph's
// does. Every glyph maps to its own letters and the words extract whole.
TEST_F(PageRender, RightToLeftRunsMapEachGlyphToItsOwnTextAndExtractRight) {
    const struct {
        int line;
        const char* text;
    } cases[] = {
        {__LINE__, "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},  // Hebrew: shalom olam
        {__LINE__, "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"},  // Arabic: marhaban bil-alam
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string json = std::string(R"({"format": "corvane-layout", "version": 1,
          "pageSetup": {"width": 300, "height": 100, "pagesPerSpread": 1}, "layers": [{"name": "Layer 1"}],
          "paragraphStyles": [{"name": "Body", "font": "DejaVu Sans", "pointSize": 14, "leading": 18}],
          "spreads": [{"pages": [{"size": [300, 100]}], "items": [{"type": "frame", "content": "text",
            "bounds": [10, 10, 290, 90], "text": {"paragraphs": [{"style": "Body", "runs": [{"text": ")") +
                                 c.text + R"("}]}]}}]}]})";
        const UIDRef doc = OpenDescription(json);
        ASSERT_TRUE(doc.GetDataBase());
        const std::string path = RenderFirstPage(doc, "rtl-" + std::to_string(c.line) + ".pdf", true);
        ASSERT_TRUE(QpdfChecks(path));
        // pdftotext gives the words in reading order, framed by the
        // embedding marks of a right-to-left line, which are dropped here.
        std::string text = PdfText(path);
        for (const char* mark : {"\u202B", "\u202C", "\u200F"})
            for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, 3);
        EXPECT_EQ(Words(text), Words(c.text)) << text;
        // MuPDF gives a line's letters as they stand on the page, left to
        // right: read backwards, letter by letter, they are the text.
        const std::string mutool = Joined(MuPdfText(path));
        std::string backwards;
        for (std::size_t end = mutool.size(); end > 0;) {
            std::size_t start = end - 1;
            while (start > 0 && (uint8_t(mutool[start]) & 0xC0) == 0x80) --start;
            backwards.append(mutool, start, end - start);
            end = start;
        }
        EXPECT_EQ(backwards, c.text) << mutool;
    }
}

// A picture frame of no width or height draws nothing: no image and no
// singular matrix in the page's content.
TEST_F(PageRender, AZeroSizePictureFrameDrawsNothing) {
    std::string json = ReadFile(Fixture("story-page.json"));
    const std::size_t at = json.find("330,\n                630,\n                430,\n                705");
    ASSERT_NE(at, std::string::npos);
    json.replace(at, json.find("705", at) + 3 - at, "330, 630, 330, 705");
    const UIDRef doc = OpenDescription(json);
    ASSERT_TRUE(doc.GetDataBase());
    std::vector<std::string> warnings;
    const std::string path = RenderFirstPage(doc, "zero-size.pdf", false, &warnings);
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_TRUE(ImageRows(path).empty());
    EXPECT_EQ(Count(ReadFile(path), " 0 0 -75 "), 0);
}

// The standard colorant names: the Registration swatch prints on every
// plate (/All), a user's spot called "All" stays a spot of its own (the
// document's "None" swatch is no colour at all), and a name past 127 bytes is cut at a character with a warning.
TEST_F(PageRender, RegistrationIsTheAllColorantAndSpotNamesKeepTheirLimits) {
    const std::string longName = std::string(126, 'x') + "\u00e9\u00e9";  // 130 bytes: byte 127 ends inside an é
    std::string items;
    const char* fills[] = {"Registration", "All", "LONG"};
    for (int i = 0; i < 3; ++i)
        items += std::string(i ? "," : "") + R"({"type": "frame", "content": "graphic", "bounds": [)" +
                 std::to_string(10 + 30 * i) + R"(, 10, )" + std::to_string(30 + 30 * i) + R"(, 30], "fill": ")" +
                 (std::string(fills[i]) == "LONG" ? longName : std::string(fills[i])) + R"("})";
    const std::string json = R"({"format": "corvane-layout", "version": 1,
      "pageSetup": {"width": 200, "height": 100, "pagesPerSpread": 1}, "layers": [{"name": "Layer 1"}],
      "swatches": [{"name": "All", "cmyk": [0, 100, 0, 0], "spot": true, "tint": 100},
                   {"name": ")" + longName + R"(", "cmyk": [0, 0, 100, 0], "spot": true, "tint": 100}],
      "spreads": [{"pages": [{"size": [200, 100]}], "items": [)" + items + "]}]}";
    const UIDRef doc = OpenDescription(json);
    ASSERT_TRUE(doc.GetDataBase());
    const std::string path = TempPath("colorants.pdf");
    std::string error;
    WriterOptions options;
    options.compress = false;
    auto writer = PdfWriter::OpenFile(path, options, &error);
    ASSERT_TRUE(writer) << error;
    std::vector<std::string> warnings;
    EXPECT_TRUE(ExportPage(*writer, doc.GetDataBase(), FirstPage(doc), PDFExportSettings(), &warnings));
    ASSERT_TRUE(writer->Close(&error)) << error;
    ASSERT_TRUE(QpdfChecks(path));
    std::string q;
    RunTool({"qpdf", "--qdf", "--object-streams=disable", path, "-"}, &q);
    EXPECT_EQ(Count(q, "/Separation\n  /All\n"), 1);
    EXPECT_EQ(Count(q, "/All#20spot"), 1);
    EXPECT_EQ(Count(q, "/" + std::string(126, 'x') + "\n"), 1);
    ASSERT_EQ(writer->Warnings().size(), 1u);
    EXPECT_NE(writer->Warnings()[0].find("longer than 127 bytes"), std::string::npos);
}

// A frame wholly in the bleed (on no page) prints with the page when the
// export has that bleed; one past the bleed, or without a bleed, does not.
TEST_F(PageRender, AnItemWhollyInTheBleedIsDrawnAndOnePastItIsNot) {
    const std::string json = R"({"format": "corvane-layout", "version": 1,
      "pageSetup": {"width": 200, "height": 100, "pagesPerSpread": 1}, "layers": [{"name": "Layer 1"}],
      "swatches": [{"name": "InBleed", "cmyk": [0, 100, 0, 0], "tint": 100},
                   {"name": "Beyond", "cmyk": [100, 0, 0, 0], "tint": 100}],
      "spreads": [{"pages": [{"size": [200, 100]}], "items": [
        {"type": "frame", "content": "graphic", "bounds": [-8, 20, -2, 40], "fill": "InBleed"},
        {"type": "frame", "content": "graphic", "bounds": [-40, 20, -20, 40], "fill": "Beyond"}]}]})";
    const UIDRef doc = OpenDescription(json);
    ASSERT_TRUE(doc.GetDataBase());
    for (const double bleed : {9.0, 0.0}) {
        const std::string path = TempPath("bleed-" + std::to_string(int(bleed)) + ".pdf");
        std::string error;
        WriterOptions options;
        options.compress = false;
        auto writer = PdfWriter::OpenFile(path, options, &error);
        ASSERT_TRUE(writer) << error;
        PDFExportSettings settings;
        settings.bleedTop = settings.bleedBottom = settings.bleedInside = settings.bleedOutside = bleed;
        EXPECT_TRUE(ExportPage(*writer, doc.GetDataBase(), FirstPage(doc), settings, nullptr));
        ASSERT_TRUE(writer->Close(&error)) << error;
        ASSERT_TRUE(QpdfChecks(path));
        const std::string pdf = ReadFile(path);
        EXPECT_EQ(Count(pdf, "0 1 0 0 k"), bleed > 0 ? 1 : 0) << bleed;
        EXPECT_EQ(Count(pdf, "1 0 0 0 k"), 0) << bleed;
    }
}

}  // namespace
