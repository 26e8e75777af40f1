// The host's caches of work already done change nothing on the pages: the
// example over 200 generated records (the example's four pictures in turn)
// written with the caches and without them, compared page by page in text
// (pdftotext of each page) and in pictures (each page rendered); and a
// picture file saved anew under the running job (same path and size, a
// later date) shows from the next record on.
#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ExampleTestSupport.h"

namespace {

using namespace exampletest;
namespace fs = std::filesystem;

constexpr int kCachedJobRecords = 200;

// The example's fields over `records` records, the pictures named in turn.
std::string CachedJobData(int records, const std::vector<std::string>& pictures) {
    std::string out = "\xEF\xBB\xBFkey,name,description,city,price,picture\r\n";
    for (int r = 1; r <= records; ++r) {
        const int cents = r % 100;
        out += "k" + std::to_string(r) + ",Item " + std::to_string(r) + ",\"Description of item " + std::to_string(r) +
               ", in two parts\",Town " + std::to_string(r % 97) + "," + std::to_string(r % 500 + 1) + "." +
               (cents < 10 ? "0" : "") + std::to_string(cents) + "," + pictures[std::size_t(r) % pictures.size()] +
               "\r\n";
    }
    return out;
}

// An uncompressed 8-bit grey TIFF of one strip, its upper quarter `top` and
// the rest `bottom`: two with as many samples are of the same size.
std::string TwoGreyTiff(uint32_t width, uint32_t height, uint8_t top, uint8_t bottom) {
    std::string strip(std::size_t(width) * (height / 4), char(top));
    strip.append(std::size_t(width) * (height - height / 4), char(bottom));
    return GreyTiffOfStrip(width, height, 8, strip);
}

// The text of each page (pdftotext's pages end with a form feed).
std::vector<std::string> TextOfEachPage(const std::string& pdf) {
    const Outcome r = Shell("pdftotext -layout " + Quote(pdf) + " -");
    std::vector<std::string> pages;
    std::string page;
    for (char c : r.output) {
        if (c == '\f') pages.push_back(std::move(page)), page.clear();
        else page += c;
    }
    return pages;
}

// Each page rendered at a low resolution (binary PPM), in page order.
std::vector<std::string> RenderOfEachPage(const std::string& pdf, const fs::path& folder, int pages) {
    fs::create_directories(folder);
    const Outcome r = Shell("pdftoppm -r 18 " + Quote(pdf) + " " + Quote((folder / "page").string()));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> renders;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // page-001.ppm ... in order
    EXPECT_EQ(int(files.size()), pages);
    for (const fs::path& file : files) renders.push_back(Read(file));
    return renders;
}

// Each page's content stream as drawn (uncompressed, through qpdf), the
// names of its pictures left out: what is drawn where, whatever the
// writer named it.
std::vector<std::string> ContentOfEachPage(const std::string& pdf, const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path qdf = folder / "uncompressed.pdf";
    const Outcome r = Shell("qpdf --qdf --object-streams=disable --stream-data=uncompress " + Quote(pdf) + " " +
                            Quote(qdf.string()));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string all = Read(qdf);
    std::vector<std::string> pages;
    for (std::size_t at = all.find("%% Page "); at != std::string::npos; at = all.find("%% Page ", at + 1)) {
        const std::size_t contents = all.find("/Contents ", at);
        if (contents == std::string::npos) break;
        const std::string object = "\n" + std::to_string(std::atoi(all.c_str() + contents + 10)) + " 0 obj";
        const std::size_t begin = all.find("stream\n", all.find(object));
        const std::size_t end = all.find("endstream", begin);
        if (begin == std::string::npos || end == std::string::npos) break;
        std::string page = all.substr(begin + 7, end - begin - 7);
        for (std::size_t name = page.find("/Im"); name != std::string::npos; name = page.find("/Im", name + 3)) {
            std::size_t digits = name + 3;
            while (digits < page.size() && std::isdigit(static_cast<unsigned char>(page[digits]))) ++digits;
            page.erase(name + 3, digits - name - 3);
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// The grey level of the render's pixel at (x, y) points on an 18 ppi page.
int GreyAt(const std::string& ppm, double xPoints, double yPoints) {
    // "P6\n<w> <h>\n255\n" then RGB samples.
    int width = 0, height = 0, top = 0, used = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &top, &used) != 3) return -1;
    const int x = int(xPoints * 18 / 72), y = int(yPoints * 18 / 72);
    const std::size_t at = std::size_t(used + 1) + (std::size_t(y) * width + x) * 3;
    return at < ppm.size() ? uint8_t(ppm[at]) : -1;
}

class CachedWorkJob : public ExampleJob {
protected:
    struct Written {
        Outcome outcome;
        std::string pdf;
    };
    Written Run(const fs::path& job, const std::string& name, const std::string& arguments) {
        run = home / ("run-" + name);
        Written w;
        w.outcome = Demo("--no-progress --job " + Quote(job.string()) + " --last " + std::to_string(kCachedJobRecords) +
                         " " + arguments);
        w.pdf = w.outcome.Line("PDF: ");
        return w;
    }
};

TEST_F(CachedWorkJob, TheJobWritesTheSamePagesWithTheCachesAsWithout) {
    const fs::path job = CopyOfExampleWith("data.csv", [](std::string& data) {
        data = CachedJobData(kCachedJobRecords, {"alder.jpg", "birch.png", "cedar.jpg", "maple.png"});
    });
    const Written without = Run(job, "without", "--no-caches");
    const Written with = Run(job, "with", "");
    for (const Written* w : {&without, &with}) {
        ASSERT_EQ(w->outcome.exitCode, 0) << w->outcome.output;
        ASSERT_EQ(PageCount(w->pdf), kCachedJobRecords) << w->outcome.output;
        EXPECT_EQ(Shell("qpdf --check " + Quote(w->pdf)).exitCode, 0);
    }
    const std::vector<std::string> textWithout = TextOfEachPage(without.pdf), textWith = TextOfEachPage(with.pdf);
    ASSERT_EQ(int(textWithout.size()), kCachedJobRecords);
    ASSERT_EQ(textWith.size(), textWithout.size());
    for (int p = 0; p < kCachedJobRecords; ++p) EXPECT_EQ(textWith[p], textWithout[p]) << "the text of page " << p + 1;
    EXPECT_NE(textWith[136].find("Item 137"), std::string::npos);
    const std::vector<std::string> renderWithout = RenderOfEachPage(without.pdf, home / "render-without", kCachedJobRecords);
    const std::vector<std::string> renderWith = RenderOfEachPage(with.pdf, home / "render-with", kCachedJobRecords);
    ASSERT_EQ(renderWith.size(), renderWithout.size());
    for (std::size_t p = 0; p < renderWith.size(); ++p)
        EXPECT_TRUE(renderWith[p] == renderWithout[p]) << "the render of page " << p + 1 << " differs";
    const std::vector<std::string> drawnWithout = ContentOfEachPage(without.pdf, home / "content-without");
    const std::vector<std::string> drawnWith = ContentOfEachPage(with.pdf, home / "content-with");
    ASSERT_EQ(int(drawnWith.size()), kCachedJobRecords);
    ASSERT_EQ(drawnWith.size(), drawnWithout.size());
    for (std::size_t p = 0; p < drawnWith.size(); ++p)
        EXPECT_EQ(drawnWith[p], drawnWithout[p]) << "what page " << p + 1 << " draws";
    // The pictures take turns: a page with the next record's picture would
    // show here.
    EXPECT_FALSE(renderWith[0] == renderWith[1]);
}

TEST_F(CachedWorkJob, APictureSavedAnewUnderTheRunningJobShowsFromThenOn) {
    // Every record places swap.tif: a dark landscape picture until the job
    // is half done, then a light portrait one of the very same file size,
    // whose placed size differs, so an import kept from the old file would
    // draw it in the old shape (its two greys show where it ends).
    const std::string dark = TwoGreyTiff(40, 30, 64, 64), light = TwoGreyTiff(30, 40, 160, 224);
    ASSERT_EQ(dark.size(), light.size());
    const auto everyRecordSwap = [](std::string& data) { data = CachedJobData(kCachedJobRecords, {"swap.tif"}); };
    const fs::path job = CopyOfExampleWith("data.csv", everyRecordSwap);
    std::ofstream(job.parent_path() / "pictures" / "swap.tif", std::ios::binary) << dark;
    const fs::path lightFile = home / "light.tif";
    std::ofstream(lightFile, std::ios::binary) << light;
    // The same job with the light picture from the start, without the
    // caches: how the pages that place it look.
    const fs::path lightJob = CopyOfExampleWith("data.csv", everyRecordSwap, "price-list-light");
    std::ofstream(lightJob.parent_path() / "pictures" / "swap.tif", std::ios::binary) << light;

    const Written w = Run(job, "swap",
                          "--replace-picture-at 50 " + Quote((job.parent_path() / "pictures" / "swap.tif").string()) +
                              " " + Quote(lightFile.string()));
    const Written reference = Run(lightJob, "light", "--no-caches");
    for (const Written* run : {&w, &reference}) {
        ASSERT_EQ(run->outcome.exitCode, 0) << run->outcome.output;
        ASSERT_EQ(PageCount(run->pdf), kCachedJobRecords);
    }
    ASSERT_NE(w.outcome.output.find("Picture swap.tif replaced"), std::string::npos) << w.outcome.output;
    const std::vector<std::string> renders = RenderOfEachPage(w.pdf, home / "render-swap", kCachedJobRecords);
    const std::vector<std::string> lightRenders = RenderOfEachPage(reference.pdf, home / "render-light", kCachedJobRecords);
    ASSERT_EQ(int(renders.size()), kCachedJobRecords);
    ASSERT_EQ(lightRenders.size(), renders.size());
    // The first page drawn as the light job draws it: from there on every
    // page is; before it, each shows the dark picture (its middle, within
    // the picture's frame [36, 230, 236, 380]).
    std::size_t turn = 0;
    while (turn < renders.size() && renders[turn] != lightRenders[turn]) ++turn;
    EXPECT_GT(turn, 0u) << "the first record shows the dark picture";
    EXPECT_LT(turn, renders.size()) << "no record shows the light picture as placed anew";
    // The job fits the picture to its frame, so the render alone would not
    // show a picture drawn in its old shape: the pages' drawing does.
    const std::vector<std::string> drawn = ContentOfEachPage(w.pdf, home / "content-swap");
    const std::vector<std::string> lightDrawn = ContentOfEachPage(reference.pdf, home / "content-light");
    ASSERT_EQ(drawn.size(), renders.size());
    ASSERT_EQ(lightDrawn.size(), renders.size());
    for (std::size_t p = 0; p < renders.size(); ++p) {
        if (p < turn) {
            EXPECT_LT(GreyAt(renders[p], 136, 305), 128) << "page " << p + 1 << " shows the dark picture";
        } else {
            EXPECT_TRUE(renders[p] == lightRenders[p]) << "page " << p + 1 << " shows the light picture";
            EXPECT_EQ(drawn[p], lightDrawn[p]) << "page " << p + 1 << " draws the light picture as placed";
        }
    }
}

}  // namespace
