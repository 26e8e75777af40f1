/*
 * Checks the stamp page by writing real PDFs and reading them back with command-line tools, so
 * positions and fonts are judged as a PDF reader finds them. One test measures where words land on
 * a fresh page; the other lays a finished stamp over a numbered page and looks for both texts. The
 * boxes from pdftotext count down from the top-left corner, like the coordinates given to the
 * writer.
 */
#include "PdfPostDocument.h"
#include "PlatformTestPdf.h"
#include "TextStampPage.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string TempDir() {
    // In the test's own home, which goes with the test.
    const auto dir = hosttest::TestHome::Current() / "files";
    fs::create_directories(dir);
    return dir.string();
}

// The first word's box from pdftotext -bbox: xMin, yMin, xMax, yMax.
bool WordBox(const std::string& path, const std::string& word, double box[4]) {
    const std::string xml = RunCommand("pdftotext -bbox '" + path + "' - 2>/dev/null");
    // The word goes into the pattern as it is, so it must hold no regex characters. With several
    // matches the first one counts.
    std::regex line("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">" + word +
                    "</word>");
    std::smatch m;
    if (!std::regex_search(xml, m, line)) return false;
    for (int i = 0; i < 4; ++i) box[i] = std::stod(m[i + 1]);
    return true;
}

}  // namespace

TEST(TextStampPage, TextAtAPointSitsOnItsBaselineFromTheTopLeft) {
    const std::string dir = TempDir(), stamp = dir + "/stamp.pdf";
    std::string error;
    auto page = textstamp::TextStampPage::Create(stamp, 612, 792, error);
    ASSERT_TRUE(page) << error;
    // 0x2BC00000 >> 20 is 700, the bold weight, which pdffonts must then show in the font's name.
    page->SetFont("DejaVu Sans", 0x2BC00000, 20);
    page->WriteText(72, 100, "Stamped");
    page->WriteBoxText(72, 300, 200, 100, 2, "Boxed");
    ASSERT_TRUE(page->Finish(error)) << error;
    ASSERT_TRUE(QpdfCheckPasses(stamp));
    double box[4];
    ASSERT_TRUE(WordBox(stamp, "Stamped", box));
    EXPECT_NEAR(box[0], 72, 2);
    EXPECT_LT(box[1], 100);
    EXPECT_NEAR(box[3], 100, 6);  // the box ends just below the baseline
    ASSERT_TRUE(WordBox(stamp, "Boxed", box));
    // The box runs from 72 to 72 + 200 = 272.
    EXPECT_NEAR(box[2], 272, 3);  // right-aligned in the box
    EXPECT_NEAR(box[1], 300, 4);
    const std::string fonts = RunCommand("pdffonts '" + stamp + "'");
    EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
}

TEST(TextStampPage, AStampLaidOverAPageKeepsThePageAndAddsTheText) {
    const std::string dir = TempDir(), in = dir + "/in.pdf", stamp = dir + "/stamp.pdf", out = dir + "/out.pdf";
    WriteNumberedPdf(in, 1);
    std::string error;
    auto page = textstamp::TextStampPage::Create(stamp, 612, 792, error);
    ASSERT_TRUE(page);
    page->WriteText(72, 72, "Overlay");
    // Finish must come before the overlay, because the stamp is read back from its file.
    ASSERT_TRUE(page->Finish(error));
    auto doc = pdfpost::PdfPostDocument::Open(in, error);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->OverlayPage(1, stamp, error)) << error;
    ASSERT_TRUE(doc->Write(out, error)) << error;
    ASSERT_TRUE(QpdfCheckPasses(out));
    double box[4];
    ASSERT_TRUE(WordBox(out, "Overlay", box));
    EXPECT_NEAR(box[0], 72, 2);
    EXPECT_NEAR(box[3], 72, 6);
    EXPECT_NE(PdfText(out).find("Page 1"), std::string::npos);
}
