// The host's caches of work already done change nothing on the pages: the
// example over 200 generated records (the example's four pictures in turn)
// written with the caches and without them, compared page by page in text
// (pdftotext of each page) and in pictures (each page rendered); and a
// picture file saved anew under the running job (same path and size, a
// later date) shows from the next record on.
#include <algorithm>
#include <cstdint>
#include <cstdio>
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

// An uncompressed 8-bit grey TIFF of one strip, every sample `level`: two
// of the same size differ only in their samples.
std::string EvenGreyTiff(uint32_t width, uint32_t height, uint8_t level) {
    const std::string strip(std::size_t(width) * height, char(level));
    auto u16 = [](std::string& s, uint32_t v) { s.push_back(char(v & 0xFF)), s.push_back(char(v >> 8 & 0xFF)); };
    auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
    const uint32_t entries = 12;
    const uint32_t ifdAt = 8, resolutionAt = ifdAt + 2 + entries * 12 + 4, stripAt = resolutionAt + 8;
    std::string out("II*\0", 4);
    u32(out, ifdAt);
    u16(out, entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        u16(out, tag), u16(out, type), u32(out, 1);
        if (type == 3) u16(out, value), u16(out, 0);
        else u32(out, value);
    };
    entry(256, 3, width);
    entry(257, 3, height);
    entry(258, 3, 8);
    entry(259, 3, 1);  // no compression
    entry(262, 3, 1);  // min-is-black
    entry(273, 4, stripAt);
    entry(277, 3, 1);
    entry(278, 3, height);
    entry(279, 4, uint32_t(strip.size()));
    entry(282, 5, resolutionAt);
    entry(283, 5, resolutionAt);
    entry(296, 3, 2);  // inches
    u32(out, 0);
    u32(out, 72), u32(out, 1);
    return out + strip;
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
    // The pictures take turns: a page with the next record's picture would
    // show here.
    EXPECT_FALSE(renderWith[0] == renderWith[1]);
}

TEST_F(CachedWorkJob, APictureSavedAnewUnderTheRunningJobShowsFromThenOn) {
    // Every record places swap.tif: dark grey, until the job is half done,
    // then light grey of the very same size.
    const fs::path job = CopyOfExampleWith("data.csv", [](std::string& data) {
        data = CachedJobData(kCachedJobRecords, {"swap.tif"});
    });
    const fs::path pictures = job.parent_path() / "pictures";
    std::ofstream(pictures / "swap.tif", std::ios::binary) << EvenGreyTiff(40, 30, 64);
    const fs::path light = home / "light.tif";
    std::ofstream(light, std::ios::binary) << EvenGreyTiff(40, 30, 192);
    ASSERT_EQ(fs::file_size(light), fs::file_size(pictures / "swap.tif"));

    const Written w = Run(job, "swap", "--replace-picture-at 50 " + Quote((pictures / "swap.tif").string()) + " " + Quote(light.string()));
    ASSERT_EQ(w.outcome.exitCode, 0) << w.outcome.output;
    ASSERT_NE(w.outcome.output.find("Picture swap.tif replaced"), std::string::npos) << w.outcome.output;
    ASSERT_EQ(PageCount(w.pdf), kCachedJobRecords);
    const std::vector<std::string> renders = RenderOfEachPage(w.pdf, home / "render-swap", kCachedJobRecords);
    // The picture's frame is [36, 230, 236, 380]; its middle shows the grey.
    std::vector<int> greys;
    for (const std::string& render : renders) greys.push_back(GreyAt(render, 136, 305));
    ASSERT_EQ(int(greys.size()), kCachedJobRecords);
    EXPECT_LT(greys.front(), 128) << "the first record shows the dark picture";
    EXPECT_GT(greys.back(), 128) << "the last record shows the light picture";
    int turned = 0;
    for (std::size_t p = 1; p < greys.size(); ++p) {
        EXPECT_FALSE(greys[p - 1] > 128 && greys[p] < 128) << "page " << p + 1 << " shows the old picture again";
        turned += greys[p - 1] < 128 && greys[p] > 128;
    }
    EXPECT_EQ(turned, 1);
}

}  // namespace
