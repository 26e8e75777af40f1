// Speed of the end of an index build: entry lists of 60,000 and 120,000
// entries (four levels and a manufacturer drawn from a few thousand texts
// with article numbers, one page each, a few entries repeated on hundreds
// of pages) are sorted, grouped and written by each writer, and the level
// index is converted to Tagged Text, beside a plain copy of the same file.
// The last lines give each writer's time per entry at 120,000 as a multiple
// of its time per entry at 60,000 (about 1 when no step grows faster than
// the list). Each writer's time is the best of three runs.
//
//   bench_index_writers [smaller entries]   (default 60000; the larger is twice)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "output/IndexWriters.h"
#include "output/TaggedTextFile.h"

namespace {

using Clock = std::chrono::steady_clock;

PMString Text(const std::string& s) { return PMString(s.c_str(), PMString::kNoTranslate); }

// Texts with digit runs, the way catalogue entries carry article numbers.
std::vector<PMString> TextPool(std::mt19937& random, const char* stem, int count) {
    std::vector<PMString> pool;
    for (int i = 0; i < count; ++i)
        pool.push_back(Text(std::string(stem) + " " + std::to_string(random() % 900 + 1) + "-" +
                            std::to_string(random() % 100000) + (i % 3 ? " mm" : "")));
    return pool;
}

IndexEntryList MakeEntries(int32_t count) {
    std::mt19937 random(20261217);
    const std::vector<PMString> level1 = TextPool(random, "Group", 60), level2 = TextPool(random, "Series", 600),
                                level3 = TextPool(random, "Article", 3000), level4 = TextPool(random, "Size", 3000),
                                mfg = TextPool(random, "Maker", 400);
    IndexEntryList entries;
    entries.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        IndexEntry e;
        // Eight entries stand on hundreds of pages.
        const bool repeated = i % 150 == 0;
        const uint32_t pick = repeated ? (i / 150) % 8 : random();
        e.tag.level[0] = level1[pick % level1.size()];
        e.tag.level[1] = level2[pick % level2.size()];
        e.tag.level[2] = level3[pick % level3.size()];
        e.tag.level[3] = level4[(pick / 7) % level4.size()];
        e.tag.manufacturer = mfg[(pick / 3) % mfg.size()];
        e.documentNumber = 1 + i / 5000;
        e.itemNumber = 1 + i / 2;
        e.frameKind = Text("Text Frame");
        PageRef page;
        page.pageNumber = static_cast<int32_t>(1 + random() % 4000);
        page.pageLabel = Text(std::to_string(page.pageNumber));
        e.pages.push_back(page);
        entries.push_back(std::move(e));
    }
    return entries;
}

IndexWriterSettings Settings() {
    IndexWriterSettings s;
    s.groupHeadingPrefix = "@Index Group:";
    s.mfgPrefix = "@Index Manufacturer:";
    s.levelPrefix[0] = "@Index Level 1:";
    s.levelPrefix[1] = "@Index Level 2:";
    s.levelPrefix[2] = "@Index Level 3:";
    s.levelPrefix[3] = "@Index Level 4:";
    s.pageNumberPrefix = "\t";
    s.pageNumberSeparator = ", ";
    s.pageRangeSeparator = "-";
    return s;
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

struct Writer {
    const char* name;
    std::function<int32_t(IndexEntryList&, const std::string&)> write;
};

double MBps(std::uintmax_t bytes, double seconds) { return bytes / 1e6 / seconds; }

}  // namespace

int main(int argc, char** argv) {
    const int32_t smaller = argc > 1 ? std::atoi(argv[1]) : 60000;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_index_writers";
    std::filesystem::create_directories(folder);
    const IndexWriterSettings settings = Settings();
    const std::vector<Writer> writers = {
        {"level index", [&](IndexEntryList& e, const std::string& p) { return WriteLevelIndex(e, p, settings); }},
        {"manufacturer index", [&](IndexEntryList& e, const std::string& p) { return WriteMfgIndex(e, p, settings); }},
        {"combined index", [&](IndexEntryList& e, const std::string& p) { return WriteCombinedIndex(e, p, settings); }},
        {"entry listing", [&](IndexEntryList& e, const std::string& p) { return WriteEntryListings(e, p); }},
    };
    std::vector<double> perEntry[2];
    for (int round = 0; round < 2; ++round) {
        const int32_t count = smaller * (round + 1);
        const IndexEntryList entries = MakeEntries(count);
        std::printf("%d entries\n", count);
        for (const Writer& writer : writers) {
            // The best of three runs, each on a fresh copy of the list.
            double seconds = 1e9;
            int32_t written = 0;
            for (int run = 0; run < 3; ++run) {
                IndexEntryList copy = entries;
                const std::string path = (folder / "index.txt").string();
                const Clock::time_point start = Clock::now();
                written = writer.write(copy, path);
                seconds = std::min(seconds, Seconds(start));
            }
            perEntry[round].push_back(seconds / count);
            std::printf("  %-20s %9.0f entries/s  (%d counted, %.1f ms)\n", writer.name, count / seconds, written,
                        seconds * 1000);
        }
        // The level index once more, then converted in place and copied.
        IndexEntryList copy = entries;
        const std::string path = (folder / "level.txt").string();
        WriteLevelIndex(copy, path, settings);
        const std::uintmax_t bytes = std::filesystem::file_size(path);
        Clock::time_point start = Clock::now();
        std::filesystem::copy_file(path, folder / "copy.txt", std::filesystem::copy_options::overwrite_existing);
        const double copySeconds = Seconds(start);
        start = Clock::now();
        const bool converted = ConvertFileToTaggedText(path);
        const double convertSeconds = Seconds(start);
        std::printf("  %-20s %9.1f MB/s  (%.1f MB%s); plain copy %.1f MB/s\n", "Tagged Text", MBps(bytes, convertSeconds),
                    bytes / 1e6, converted ? "" : ", FAILED", MBps(bytes, copySeconds));
    }
    std::printf("time per entry at %d as a multiple of that at %d:\n", smaller * 2, smaller);
    for (std::size_t w = 0; w < writers.size(); ++w)
        std::printf("  %-20s %.2f\n", writers[w].name, perEntry[1][w] / perEntry[0][w]);
    std::filesystem::remove_all(folder);
    return 0;
}
