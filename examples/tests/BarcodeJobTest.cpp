// Bar codes through the whole job: a document whose text frame carries a QR
// Code in the 2-D font and whose graphic frame carries a Data Matrix, each
// frame's definition given in the layout description and linked by a tag
// frame as a user's document has it. The demo runner merges three records
// to PDF with the real merge, bar-code and PDF plug-ins; each page, rendered
// by Ghostscript, shows both symbols of its record, and the EPS file of each
// record's Data Matrix runs through Ghostscript and reads back.
#include <algorithm>
#include <string>
#include <vector>

#include "ExampleTestSupport.h"
#include "RenderedSymbols.h"
#include "core/tests/BarcodeTagBlock.h"

namespace {

using namespace exampletest;
namespace fs = std::filesystem;

// A tag frame over `bounds` that links the item below to `link`.
std::string TagFrame(const std::string& bounds, const std::string& link) {
    return R"({"type": "frame", "content": "text", "bounds": )" + bounds +
           R"(, "stroke": "C=0 M=100 Y=0 K=0", "strokeWeight": 10, "strokeAlignment": "inside",
        "text": {"paragraphs": [{"style": "Body", "runs": [{"text": "_KVTTAGGEDTEXT_ <BT>)" + link + R"(</BT>"}]}]}})";
}

std::string BarcodeDocument() {
    const std::string qr = "[36, 36, 186, 186]", dm = "[234, 36, 384, 186]";
    return R"({"format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 420, "height": 595, "pagesPerSpread": 1},
  "swatches": [{"name": "C=0 M=100 Y=0 K=0", "cmyk": [0, 100, 0, 0], "tint": 100}],
  "layers": [{"name": "Layer 1"}],
  "paragraphStyles": [{"name": "Body", "font": "Nimbus Sans", "pointSize": 12, "leading": 15}],
  "spreads": [{"pages": [{"size": [420, 595]}], "items": [
    {"type": "frame", "content": "text", "bounds": )" + qr + R"(,
     "scriptProperties": {"barcodeSlugData": ")" + mergetest::BarcodeTagBlockHex("", 0, 4) + R"("}},
    )" + TagFrame(qr, "<!$1;Name:Product name>") + R"(,
    {"type": "frame", "content": "graphic", "bounds": )" + dm + R"(,
     "scriptProperties": {"barcodeSlugData": ")" + mergetest::BarcodeTagBlockHex("", 1, 0) + R"("}},
    )" + TagFrame(dm, "<!$1;City:City>") + R"(,
    {"type": "frame", "content": "text", "bounds": [36, 540, 384, 560],
     "text": {"paragraphs": [{"style": "Body", "runs": [{"text": "Record <!$1;_RecordNumber:0>"}]}]}}]}]})";
}

// A PDF page or an EPS file rendered by Ghostscript (with `options`) into a
// grey image.
quadrixtest::GreyImage Render(const fs::path& file, const fs::path& pgm, const std::string& options) {
    const Outcome r = Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw " + options + " -sOutputFile=" +
                            Quote(pgm.string()) + " " + Quote(file.string()));
    EXPECT_EQ(r.exitCode, 0) << file << "\n" << r.output;
    EXPECT_EQ(r.output, "") << file;
    quadrixtest::GreyImage image;
    EXPECT_TRUE(quadrixtest::ReadPgm(Read(pgm), &image)) << file;
    return image;
}

TEST_F(ExampleJob, EachRecordsQRCodeTextAndDataMatrixGraphicPrintAndReadBack) {
    const std::string cafe = "Alder Stool Caf\xC3\xA9";
    CopyOfExampleWith("data.csv", [&](std::string& d) { d.replace(d.find("Alder Stool"), 11, cafe); }, "barcodes");
    CopyOfExampleWith("document.json", [](std::string& d) { d = BarcodeDocument(); }, "barcodes");
    const fs::path job = CopyOfExampleWith(
        "job.json", [](std::string& d) { d.replace(d.find("\"last\": 10"), 10, "\"last\": 3"); }, "barcodes");
    const Outcome r = Demo("--no-progress --job " + Quote(job.string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("3 records: 3 written to 3 pages; 0 warnings\n"), std::string::npos) << r.output;
    const std::string pdf = r.Line("PDF: ");
    ASSERT_FALSE(pdf.empty()) << r.output;
    const Outcome check = Shell("qpdf --check " + Quote(pdf));
    EXPECT_EQ(check.exitCode, 0) << check.output;
    ASSERT_EQ(PageCount(pdf), 3);

    const struct {
        std::string name, city;
    } records[] = {{cafe, "Leeds"}, {"Birch Shelf", "York"}, {"Cedar Chest", "Bath"}};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const auto& record = records[page - 1];
        EXPECT_NE(PageText(pdf, page).find("Record " + std::to_string(page)), std::string::npos);
        // At 288 dpi, four pixels a point (at screen resolutions the font's
        // columns show hairline seams that the reader does not get past);
        // each frame with 18 points around it.
        const fs::path pgm = home / ("page-" + std::to_string(page) + ".pgm");
        const quadrixtest::GreyImage image = Render(
            pdf, pgm, "-r288 -dFirstPage=" + std::to_string(page) + " -dLastPage=" + std::to_string(page));
        const auto frame = [&](int left, int top) {
            return quadrixtest::FindSymbols(quadrixtest::Cropped(image, 4 * (left - 18), 4 * (top - 18), 4 * 186, 4 * 186),
                                            ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::DataMatrix);
        };
        const auto qr = frame(36, 36), dm = frame(234, 36);
        ASSERT_EQ(qr.size(), 1u) << "the text-form QR Code";
        EXPECT_EQ(qr[0].format, ZXing::BarcodeFormat::QRCode);
        EXPECT_EQ(qr[0].bytes, record.name);
        ASSERT_EQ(dm.size(), 1u) << "the placed Data Matrix";
        EXPECT_EQ(dm[0].format, ZXing::BarcodeFormat::DataMatrix);
        EXPECT_EQ(dm[0].bytes, record.city);
    }

    // The plug-in's EPS files of the three records, one a record.
    std::vector<std::string> cities;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(run / "config" / "Brenmoor" / "Quadrix" / "TempFiles", ec)) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(entry.path().extension(), ".eps");
        const quadrixtest::GreyImage image = Render(entry.path(), home / "eps.pgm", "-dEPSCrop -r288");
        const auto found = quadrixtest::FindSymbols(quadrixtest::WithQuietZone(image, 40),
                                                    ZXing::BarcodeFormat::DataMatrix);
        ASSERT_EQ(found.size(), 1u);
        cities.push_back(found[0].bytes);
    }
    std::sort(cities.begin(), cities.end());
    EXPECT_EQ(cities, (std::vector<std::string>{"Bath", "Leeds", "York"}));
}

}  // namespace
