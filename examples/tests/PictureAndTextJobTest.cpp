// What the pages cannot show as the data and the document ask, through the
// whole job: pictures of the kinds the writer decodes now (16-bit and 1-bit
// TIFF), a picture it refuses (a 12-bit JPEG, its record left out as
// damaged and the file named with the reason), characters no installed font
// has, a font the machine lacks and a field the data lacks, each named in
// the job log's warnings and counted on the closing line and in the status
// file.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ExampleTestSupport.h"

namespace {

using namespace exampletest;
namespace fs = std::filesystem;

std::string ReplacedOnce(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// An uncompressed little-endian grey TIFF of one strip, 72 ppi, left half
// black and right half white, at `bits` per sample (1 or 16).
std::string GreyTiff(uint32_t width, uint32_t height, uint16_t bits) {
    std::string strip;
    for (uint32_t y = 0; y < height; ++y) {
        if (bits == 1) {
            std::string row((width + 7) / 8, '\0');
            for (uint32_t x = width / 2; x < width; ++x) row[x / 8] = char(uint8_t(row[x / 8]) | (0x80 >> (x % 8)));
            strip += row;  // min-is-black: 1 is white
        } else {
            for (uint32_t x = 0; x < width; ++x) strip += x < width / 2 ? std::string(2, '\0') : std::string(2, '\xFF');
        }
    }
    return GreyTiffOfStrip(width, height, bits, strip);
}

// The example's cedar.jpg with its frame header saying 12 bits a sample:
// its markers read, but no decoder here takes it.
std::string TwelveBitJpeg(std::string jpeg) {
    const std::size_t sof = jpeg.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    if (sof != std::string::npos) jpeg[sof + 4] = 12;
    return jpeg;
}

int ImagesOnPage(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    const Outcome r = Shell("pdfimages -list -f " + p + " -l " + p + " " + Quote(pdf));
    int lines = 0;
    for (char c : r.output) lines += c == '\n';
    return lines - 2;  // the two heading lines
}

struct ShownCase {
    const char* what;
    std::function<void(std::string&)> data;      // null: the example's
    std::function<void(std::string&)> document;  // null: the example's
    std::function<void(std::string&)> definition;
    std::string pictureName;                     // a picture added to the pictures folder
    std::function<std::string()> picture;
    int exitCode;
    std::string closing;  // the runner's closing line
    int pages;
    std::vector<std::pair<int, std::string>> pageTexts;  // page, text on it
    std::vector<int> pagesWithPicture;
    std::vector<std::string> logged;  // in the job log
    std::vector<std::string> status;  // attributes of the status file
    std::vector<std::pair<int, std::string>> absentTexts = {};  // page, text not on it
};

class PictureAndTextJob : public ExampleJob {};

TEST_F(PictureAndTextJob, WhatThePagesCannotShowIsReportedAndEveryPictureTheWriterDecodesPrints) {
    const std::string tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC\xE3\x82\xBF\xE3\x83\xAF\xE3\x83\xBC";  // 東京タワー
    const std::string cedar = Read(fs::path(EXAMPLES_DIR) / "price-list" / "pictures" / "cedar.jpg");
    const std::string noWarnings = "\tNo warnings.";
    const ShownCase cases[] = {
        {"a 16-bit TIFF", [](std::string& d) { d = ReplacedAll(d, "birch.png", "birch16.tif"); }, nullptr, nullptr,
         "birch16.tif", [] { return GreyTiff(40, 30, 16); }, 0, "10 records: 10 written to 10 pages; 0 warnings", 10,
         {{2, "Birch Shelf"}, {6, "Birch Tray"}}, {2, 6, 10}, {noWarnings},
         {"missingpictures=\"0\"", "missingfonts=\"0\"", "error=\"0\"", "pagesetsprinted=\"10\""}},
        {"a 1-bit TIFF", [](std::string& d) { d = ReplacedAll(d, "birch.png", "birch1.tif"); }, nullptr, nullptr,
         "birch1.tif", [] { return GreyTiff(40, 30, 1); }, 0, "10 records: 10 written to 10 pages; 0 warnings", 10,
         {{2, "Birch Shelf"}}, {2, 6, 10}, {noWarnings}, {"missingpictures=\"0\"", "error=\"0\""}},
        {"a 12-bit JPEG the writer cannot decode", [](std::string& d) { d = ReplacedAll(d, "cedar.jpg", "cedar12.jpg"); },
         nullptr, nullptr, "cedar12.jpg", [&] { return TwelveBitJpeg(cedar); }, 2,
         "10 records: 8 written to 8 pages, 2 left out (record 3: damaged picture cedar12.jpg; record 7: damaged "
         "picture cedar12.jpg); 1 warning",
         8, {{2, "Birch Shelf"}, {3, "Maple Desk"}}, {1, 2, 3},
         {"Record 3, in job price-list, contained 0 overset text boxes, 0 missing variable pictures, and 1 damaged "
          "variable pictures. Document was skipped.",
          "Record 7, in job price-list, contained", "Record 3 left out: damaged picture cedar12.jpg",
          "\tA file cannot be placed: \"", "cedar12.jpg\" is a 12-bit JPEG file, which the installed JPEG library "
          "cannot decode; save it with 8 bits."},
         {"missingpictures=\"2\"", "pagesetsomitted=\"2\"", "pagesetsprinted=\"8\""}},
        {"characters no installed font has", [&](std::string& d) { d = ReplacedOnce(d, "k3,Cedar Chest", "k3," + tokyo); },
         nullptr, nullptr, "", nullptr, 0, "10 records: 10 written to 10 pages; 1 warning", 10,
         {{3, "Lined with cedar"}, {4, "Maple Desk"}}, {},
         {"\tRecord 3 has 5 characters that no installed font shows: \"" + tokyo + "\"; they print as nothing."},
         {"missingfonts=\"1\"", "error=\"0\""}, {{3, tokyo}}},
        {"a font the machine lacks", nullptr,
         [](std::string& doc) {
             doc = ReplacedOnce(doc, "\"Body\", \"font\": \"Nimbus Sans\"", "\"Body\", \"font\": \"Frutiger Nonexistent\"");
         },
         nullptr, "", nullptr, 0, "10 records: 10 written to 10 pages; 1 warning", 10, {{1, "Three legs, oiled"}}, {},
         {"\tThe font \"Frutiger Nonexistent\" is not installed: its text is set in \"Nimbus Sans Regular\"."},
         {"missingfonts=\"1\""}},
        {"a field the data lacks", nullptr, nullptr,
         [](std::string& ddf) { ddf = ReplacedOnce(ddf, "\"city\" field;", "\"town\" field;"); }, "", nullptr, 0,
         "10 records: 10 written to 10 pages; 1 warning", 10, {{1, "Made in <No Data>"}, {10, "Made in <No Data>"}}, {},
         {"\tThe field \"town\" that the data link \"City\" names is not in the data file: its links get the no-data "
          "text."},
         {"missingfonts=\"0\"", "error=\"0\""}},
    };
    // A machine that has a font for the characters shows them: that row
    // then has nothing to report.
    const bool tokyoShown = !Shell("fc-list ':charset=6771 4eac'").output.empty();
    int n = 0;
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        if (tokyoShown && std::string(c.what) == "characters no installed font has") continue;
        const std::string folder = "shown-" + std::to_string(n);
        const auto keep = [](std::string&) {};
        fs::path job = CopyOfExampleWith("data.csv", c.data ? c.data : keep, folder);
        if (c.document) CopyOfExampleWith("document.json", c.document, folder);
        if (c.definition) CopyOfExampleWith("price-list.ddf", c.definition, folder);
        if (c.picture)
            CopyOfExampleWith("pictures/" + c.pictureName, [&](std::string& p) { p = c.picture(); }, folder);
        run = home / ("shown-run-" + std::to_string(n));
        const Outcome r = Demo("--no-progress --job " + Quote(job.string()));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.closing + "\n"), std::string::npos) << r.output;
        const std::string log = ReplacedAll(Read(run / "job.log"), "\r", "\n");
        for (const std::string& line : c.logged) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        const std::string state = Read(run / "status.xml");
        EXPECT_NE(state.find("percentcomplete=\"100\""), std::string::npos) << state;
        for (const std::string& attribute : c.status)
            EXPECT_NE(state.find(attribute), std::string::npos) << attribute << "\n" << state;
        const std::string pdf = r.Line("PDF: ");
        ASSERT_FALSE(pdf.empty()) << r.output;
        const Outcome check = Shell("qpdf --check " + Quote(pdf));
        EXPECT_EQ(check.exitCode, 0) << check.output;
        EXPECT_EQ(PageCount(pdf), c.pages);
        for (const auto& [page, text] : c.pageTexts) {
            const std::string shown = Shell("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                            " " + Quote(pdf) + " -").output;
            EXPECT_NE(shown.find(text), std::string::npos) << "page " << page << ":\n" << shown;
        }
        for (const auto& [page, text] : c.absentTexts)
            EXPECT_EQ(PageText(pdf, page).find(text), std::string::npos) << "page " << page;
        for (int page : c.pagesWithPicture) EXPECT_EQ(ImagesOnPage(pdf, page), 1) << "page " << page;
    }
}

}  // namespace
