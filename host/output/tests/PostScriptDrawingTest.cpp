// The PostScript drawing of a page kept lean: what the page shows stays
// pixel for pixel what the golden rendering shows (text in two fonts and
// colours, kerned, plain, tracked, justified and shifted, fills and
// strokes, clipped pictures, nested groups, state that a group's restore
// brings back), while its content takes fewer bytes than the plain drawing
// it replaced.
//
// CORVANE_REGENERATE_FIXTURES=1 rewrites the golden rendering from the
// current build; review it (it is a gzipped PPM) before committing it.
#include <zlib.h>

#include <cstdlib>

#include "OutputTestSupport.h"
#include "PrintCommand.h"
#include "PsDrawState.h"

using namespace outputtest;
using hosttest::TestHost;
using host::print::PrintCommand;

namespace {

const char* kDrawing = R"({"format": "corvane-layout", "version": 1,
  "swatches": [{"name": "Ink", "cmyk": [80, 10, 0, 20]}, {"name": "Flame", "rgb": [230, 60, 20]},
               {"name": "Gold", "spot": true, "cmyk": [0, 20, 80, 10]}],
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [288, 216]}], "items": [
    {"type": "frame", "bounds": [10, 10, 278, 40], "fill": "Gold", "fillTint": 40, "stroke": "Ink", "strokeWeight": 1.5},
    {"type": "frame", "content": "text", "bounds": [14, 14, 274, 60],
     "text": {"paragraphs": [{"runs": [
       {"text": "AVATAR Toward ", "font": "Nimbus Sans", "pointSize": 11, "fill": "Ink"},
       {"text": "plain words ", "font": "Nimbus Sans", "pointSize": 11},
       {"text": "Dejavu mixed in ", "font": "DejaVu Sans", "pointSize": 9, "fill": "Flame"},
       {"text": "and back again", "font": "Nimbus Sans", "pointSize": 11, "fill": "Ink"}]}]}},
    {"type": "group", "items": [
      {"type": "frame", "content": "graphic", "bounds": [14, 70, 94, 130], "stroke": "Flame", "strokeWeight": 2,
       "items": [{"type": "image", "bounds": [4, 60, 124, 150], "file": "@FIXTURES@/picture.jpg"}]},
      {"type": "group", "items": [
        {"type": "frame", "bounds": [100, 70, 180, 130], "fill": "Flame", "fillTint": 30},
        {"type": "frame", "content": "text", "bounds": [104, 74, 180, 130],
         "text": {"paragraphs": [{"runs": [{"text": "Inside a group", "font": "DejaVu Sans", "pointSize": 8,
                                            "fill": "Ink"}]}]}}]}]},
    {"type": "frame", "content": "text", "bounds": [190, 70, 278, 130],
     "text": {"paragraphs": [{"runs": [{"text": "After the groups ", "font": "Nimbus Sans", "pointSize": 11,
                                        "fill": "Ink"},
                                       {"text": "WAVE", "font": "DejaVu Sans", "pointSize": 9, "fill": "Flame"}]}]}},
    {"type": "frame", "content": "text", "bounds": [190, 100, 278, 138],
     "text": {"paragraphs": [{"alignment": "justifyFull", "runs": [
       {"text": "Spread AVATAR words wide over the frame ", "font": "Nimbus Sans", "pointSize": 7},
       {"text": "AVATAR", "font": "Nimbus Sans", "pointSize": 7, "tracking": 80, "fill": "Flame"},
       {"text": " raised", "font": "DejaVu Sans", "pointSize": 7, "baselineShift": 2}]}]}},
    {"type": "frame", "content": "graphic", "bounds": [14, 140, 274, 206], "fill": "Ink", "fillTint": 20,
     "items": [{"type": "image", "bounds": [-20, 120, 300, 230], "file": "@FIXTURES@/alpha.png"}]}]}]})";

// The page content's bytes on the plain drawing this page was first
// written with (the golden rendering is of that file).
constexpr std::size_t kPlainContentBytes = 8513;

std::string Gunzip(const std::string& path) {
    std::string bytes;
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) return bytes;
    char chunk[1 << 16];
    for (int n; (n = gzread(in, chunk, sizeof chunk)) > 0;) bytes.append(chunk, std::size_t(n));
    gzclose(in);
    return bytes;
}

bool Gzip(const std::string& path, const std::string& bytes) {
    gzFile out = gzopen(path.c_str(), "wb9");
    if (!out) return false;
    const bool ok = gzwrite(out, bytes.data(), unsigned(bytes.size())) == int(bytes.size());
    return gzclose(out) == Z_OK && ok;
}

// The bytes between the end of the page set-up and the page trailer.
std::size_t ContentBytes(const std::string& ps) {
    const std::size_t from = ps.find("%%EndPageSetup\n"), to = ps.find("%%PageTrailer\n");
    if (from == std::string::npos || to == std::string::npos || to < from) return 0;
    return to - from - 15;
}

TEST(PostScriptDrawing, APageRendersToItsGoldenPixelsInFewerBytes) {
    TestHost host{NoPlugIns()};
    const UIDRef doc = OpenDescription(kDrawing);
    ASSERT_TRUE(doc.GetDataBase());
    PrintData data;
    data.printToFile = true;
    data.destination = PrintData::kPostScriptFile;
    data.outputFile = TempPath("drawing.ps");
    PrintCommand cmd(doc, data);
    ASSERT_EQ(cmd.Run(), 0) << cmd.ErrorText();
    const std::string ps = ReadFile(cmd.GetPrintData().outputFile);

    // 144 dpi, no anti-aliasing: a glyph a hundredth of a point off moves
    // edge pixels.
    std::string raster;
    ASSERT_TRUE(hosttest::Ghostscript(cmd.GetPrintData().outputFile, "ppmraw", &raster,
                                      {"-r144", "-dTextAlphaBits=1", "-dGraphicsAlphaBits=1", "-sOutputFile=-"}));
    ASSERT_EQ(raster.rfind("P6\n", 0), 0u) << raster.substr(0, 200);
    ASSERT_LT(raster.find("\n576 432\n255\n"), 100u) << raster.substr(0, 200);
    const std::string golden = Fixture("ps-drawing.ppm.gz");
    if (std::getenv("CORVANE_REGENERATE_FIXTURES")) {
        ASSERT_TRUE(Gzip(golden, raster));
        std::printf("page content: %zu bytes\n", ContentBytes(ps));
    }
    const std::string expected = Gunzip(golden);
    ASSERT_EQ(raster.size(), expected.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < raster.size(); ++i) differ += raster[i] != expected[i];
    if (differ) WriteFile(TempPath("drawing-differs.ppm"), raster);
    EXPECT_EQ(differ, 0u) << "the page's rendering differs from the golden one";
    // Something of each kind was drawn (the golden rendering is no blank page).
    EXPECT_GT(ContentBytes(ps), 0u);
    EXPECT_LT(ContentBytes(ps), kPlainContentBytes);
}

// A script of drawing steps, one letter each: "(" a gsave, ")" a
// grestore, "c" an untracked change (a clip), "x" code of unknown effect,
// "A" and "B" two colours; the text is what is written.
std::string Play(const std::string& steps) {
    host::ps::PsDrawState state;
    state.Reset();
    std::string out;
    for (char step : steps) {
        switch (step) {
            case '(': state.Save(); break;
            case ')': if (state.Restore()) out += "Q\n"; break;
            case 'c': state.Flush(&out), out += "W\n"; break;
            case 'x': state.Flush(&out), state.Forget(), out += "x\n"; break;
            default:
                if (state.SelectColor(std::string(1, step))) out += std::string(1, step) + "\n";
        }
    }
    return out;
}

TEST(PostScriptDrawing, SelectionsAreWrittenWhenTheyChangeAndFollowTheGsavesWritten) {
    const struct {
        int row;
        const char* steps;
        const char* written;
    } kCases[] = {
        {1, "AA", "A\n"},
        {2, "()()A", "A\n"},                       // pairs around nothing
        {3, "(A)A", "A\n"},                        // an unwritten pair leaves A current
        {4, "(A)B(B)", "A\nB\n"},
        {5, "A(cB)A", "A\nq\nW\nB\nQ\n"},      // the grestore brings A back
        {6, "A(cB)B", "A\nq\nW\nB\nQ\nB\n"},  // and B has to be set again
        {7, "A((c)B)A", "A\nq\nW\nQ\nB\nA\n"},  // the outer gsave is not written
        {8, "A(cx)A", "A\nq\nW\nx\nQ\n"},      // unknown code inside a written pair
        {9, "A(x)A", "A\nq\nx\nQ\n"},           // unknown code has its gsave written
        {10, "AxA", "A\nx\nA\n"},                // and outside any, A is set again
        {11, "A)A", "A\nQ\nA\n"},                // an unbalanced grestore
    };
    for (const auto& c : kCases) EXPECT_EQ(Play(c.steps), c.written) << "row " << c.row << ": " << c.steps;
}

}  // namespace
