// The 2-D bar-code font renders exactly: lines set solid abut, and columns
// of 0.25 em abut, so a block of dark glyphs rendered through the PDF writer
// and rasterised again is one dark rectangle without seams.
#include "OutputTestSupport.h"
#include "PdfPageExport.h"

using namespace outputtest;
using hosttest::TestHost;

namespace {

struct Gray {
    int width = 0, height = 0;
    std::string pixels;
    bool Dark(int x, int y) const { return uint8_t(pixels[std::size_t(y * width + x)]) < 128; }
};

// A binary PGM as pdftoppm writes it.
Gray ReadPgm(const std::string& data) {
    Gray g;
    std::istringstream in(data);
    std::string magic;
    int max = 0;
    in >> magic >> g.width >> g.height >> max;
    in.get();
    if (magic != "P5" || max != 255) return Gray{};
    const std::size_t at = std::size_t(in.tellg());
    g.pixels = data.substr(at, std::size_t(g.width * g.height));
    if (g.pixels.size() != std::size_t(g.width * g.height)) return Gray{};
    return g;
}

TEST(BarCodeFont, LinesSetSolidAndItsColumnsAbutWhenRendered) {
    TestHost host(NoPlugIns());
    const UIDRef doc = OpenDescription(R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [200, 200]}], "items": [
        {"type": "frame", "content": "text", "bounds": [50, 50, 190, 190],
         "text": {"paragraphs": [{"runs": [{"text": "AAAAAAAA\nAAAAAAAA\nAAAAAAAA",
           "font": "KVTBarCode2D-Regular", "pointSize": 16, "leading": 16}]}]}}]}]})");
    IDataBase* db = doc.GetDataBase();
    ASSERT_TRUE(db);
    const std::string path = TempPath("barcode.pdf");
    std::string error;
    auto writer = host::pdf::PdfWriter::OpenFile(path, host::pdf::WriterOptions(), &error);
    std::vector<std::string> warnings;
    ASSERT_TRUE(host::pdf::ExportPage(*writer, db, host::layout::DocumentPages(db).front(), PDFExportSettings(), &warnings));
    ASSERT_TRUE(writer->Close(&error)) << error;
    ASSERT_TRUE(QpdfChecks(path));

    // 4 pixels a point.
    std::string pgm;
    ASSERT_EQ(RunTool({"pdftoppm", "-gray", "-r", "288", "-aa", "no", "-aaVector", "no", path}, &pgm), 0);
    const Gray image = ReadPgm(pgm);
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 800);
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.Dark(x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                                  bottom = std::max(bottom, y);
    ASSERT_GE(right, 0) << "nothing dark was drawn";
    // Eight columns of 4 pt by three lines of 16 pt: 128 x 192 pixels.
    EXPECT_NEAR(right - left + 1, 128, 2);
    EXPECT_NEAR(bottom - top + 1, 192, 2);
    int light = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) light += image.Dark(x, y) ? 0 : 1;
    EXPECT_EQ(light, 0) << "seams inside the block";
}

}  // namespace
