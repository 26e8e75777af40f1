// What the composition carries beside glyphs, drawn: underline and
// strikethrough bands in the text's colour, fill tints, RGB and spot
// colours of text and frames (spots as Separation colour spaces with their
// CMYK alternate), capitals as composed, baseline shift.
#include "OutputTestSupport.h"
#include "PdfPageExport.h"
#include "RecordingPort.h"
#include "PageRenderer.h"

using namespace outputtest;
using hosttest::TestHost;

namespace {

const char* kStyledText = R"({"format": "corvane-layout", "version": 1,
  "swatches": [{"name": "Screen", "rgb": [255, 128, 0]}, {"name": "Gold", "spot": true, "cmyk": [0, 20, 80, 10]}],
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [36, 36, 576, 300],
     "text": {"paragraphs": [{"runs": [
       {"text": "plain ", "font": "Nimbus Sans", "pointSize": 12},
       {"text": "under ", "font": "Nimbus Sans", "pointSize": 12, "underline": true, "fill": "Screen"},
       {"text": "struck ", "font": "Nimbus Sans", "pointSize": 12, "strikethrough": true, "fill": "Gold", "fillTint": 50},
       {"text": "capitals ", "font": "Nimbus Sans", "pointSize": 12, "capitalization": "allCaps"},
       {"text": "raised", "font": "Nimbus Sans", "pointSize": 12, "baselineShift": 6, "fillTint": 40}]}]}},
    {"type": "frame", "bounds": [36, 400, 200, 500], "fill": "Gold", "fillTint": 25, "stroke": "Screen",
     "strokeWeight": 2}]}]})";

TEST(TextAttributes, RunAttributesAndColourKindsAreDrawn) {
    TestHost host(NoPlugIns());
    const UIDRef doc = OpenDescription(kStyledText);
    IDataBase* db = doc.GetDataBase();
    ASSERT_TRUE(db);
    const std::string path = TempPath("styled.pdf");
    std::string error;
    host::pdf::WriterOptions options;
    options.compress = false;
    auto writer = host::pdf::PdfWriter::OpenFile(path, options, &error);
    std::vector<std::string> warnings;
    const UID page = host::layout::DocumentPages(db).front();
    ASSERT_TRUE(host::pdf::ExportPage(*writer, db, page, PDFExportSettings(), &warnings));
    ASSERT_TRUE(writer->Close(&error)) << error;
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(Words(PdfText(path)), (std::vector<std::string>{"plain", "under", "struck", "CAPITALS", "raised"}));

    const std::string pdf = ReadFile(path);
    // One Separation for the spot, used by the text (half tint) and the
    // frame (quarter tint); the RGB swatch as DeviceRGB for text and stroke.
    EXPECT_EQ(Count(pdf, "[/Separation /Gold /DeviceCMYK"), 1);
    EXPECT_NE(pdf.find("/C1 [ 0 0.2 0.8 0.1 ]"), std::string::npos);
    EXPECT_NE(pdf.find("/CS1 cs 0.5 scn"), std::string::npos);
    EXPECT_NE(pdf.find("/CS1 cs 0.25 scn"), std::string::npos);
    EXPECT_NE(pdf.find("1 0.502 0 rg"), std::string::npos);
    EXPECT_NE(pdf.find("1 0.502 0 RG"), std::string::npos);
    EXPECT_NE(pdf.find("0 0 0 0.4 k"), std::string::npos);  // black at 40 %

    // Bands: one under "under " in orange, one through "struck " in the spot.
    RecordingPort port;
    host::PageRenderer recording(db, &port);
    ASSERT_TRUE(recording.RenderPage(page));
    int bands = 0;
    for (const std::string& call : port.calls) bands += call.rfind("fill", 0) == 0;
    EXPECT_EQ(bands, 3);  // the underline, the strikethrough, the frame
    // The underline lies below the baseline, the strikethrough above it,
    // both as wide as their words.
    ASSERT_GE(port.fillPaths.size(), 2u);
    const PMRect under = RecordingPort::Box(port.fillPaths[0]), struck = RecordingPort::Box(port.fillPaths[1]);
    EXPECT_GT(under.Top(), struck.Bottom());
    EXPECT_GT(under.Width(), 20);
    EXPECT_GT(struck.Width(), 25);
    EXPECT_LT(under.Right(), struck.Left() + 1);
}

}  // namespace
