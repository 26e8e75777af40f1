// Speed of the end of an index build: entry lists of 60,000 and 120,000
// entries (four levels and a manufacturer drawn from a few thousand texts
// with article numbers, one page each, a few entries repeated on hundreds
// of pages) are sorted, grouped and written by each writer, and the level
// index is converted to Tagged Text, beside a plain copy of the same file.
// The last lines give each writer's time per entry at 120,000 as a multiple
// of its time per entry at 60,000 (about 1 when no step grows faster than
// the list), measured on the text in memory, without the file's write and
// flush, the two sizes taking turns. Each time is the best of several runs.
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
    std::function<int32_t(IndexEntryList&, IndexTextOutput&)> format;  // the same text into memory
};

// The best of `runs` timings of `step` over fresh copies of the list.
template <class Step>
double BestSeconds(const IndexEntryList& entries, int runs, Step step) {
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        IndexEntryList copy = entries;
        const Clock::time_point start = Clock::now();
        step(copy);
        best = std::min(best, Seconds(start));
    }
    return best;
}

double MBps(std::uintmax_t bytes, double seconds) { return bytes / 1e6 / seconds; }

}  // namespace

int main(int argc, char** argv) {
    const int32_t smaller = argc > 1 ? std::atoi(argv[1]) : 60000;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_index_writers";
    std::filesystem::create_directories(folder);
    const IndexWriterSettings settings = Settings();
    const std::vector<Writer> writers = {
        {"level index", [&](IndexEntryList& e, const std::string& p) { return WriteLevelIndex(e, p, settings); },
         [&](IndexEntryList& e, IndexTextOutput& o) { return FormatLevelIndex(e, settings, o); }},
        {"manufacturer index", [&](IndexEntryList& e, const std::string& p) { return WriteMfgIndex(e, p, settings); },
         [&](IndexEntryList& e, IndexTextOutput& o) { return FormatMfgIndex(e, settings, o); }},
        {"combined index", [&](IndexEntryList& e, const std::string& p) { return WriteCombinedIndex(e, p, settings); },
         [&](IndexEntryList& e, IndexTextOutput& o) { return FormatCombinedIndex(e, settings, o); }},
        {"entry listing", [&](IndexEntryList& e, const std::string& p) { return WriteEntryListings(e, p); },
         [&](IndexEntryList& e, IndexTextOutput& o) { return FormatEntryListings(e, o); }},
    };
    const int32_t counts[2] = {smaller, smaller * 2};
    const IndexEntryList lists[2] = {MakeEntries(counts[0]), MakeEntries(counts[1])};
    for (int round = 0; round < 2; ++round) {
        const int32_t count = counts[round];
        const IndexEntryList& entries = lists[round];
        std::printf("%d entries\n", count);
        for (const Writer& writer : writers) {
            const std::string path = (folder / "index.txt").string();
            int32_t written = 0;
            const double whole = BestSeconds(entries, 3, [&](IndexEntryList& e) { written = writer.write(e, path); });
            std::printf("  %-20s %9.0f entries/s  (%d counted, %.1f ms)\n", writer.name, count / whole, written,
                        whole * 1000);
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
    // The growth with the list, on the text in memory (no file write and
    // flush): the two sizes take turns, so a change of the machine's load
    // falls on both, and each keeps its best time.
    std::printf("time per entry at %d as a multiple of that at %d (in memory):\n", counts[1], counts[0]);
    for (const Writer& writer : writers) {
        double best[2] = {1e9, 1e9};
        for (int run = 0; run < 5; ++run)
            for (int size = 0; size < 2; ++size)
                best[size] = std::min(best[size], BestSeconds(lists[size], 1, [&](IndexEntryList& e) {
                                          IndexTextOutput out;
                                          writer.format(e, out);
                                      }));
        std::printf("  %-20s %.2f  (%.1f ms, %.1f ms)\n", writer.name, (best[1] / counts[1]) / (best[0] / counts[0]),
                    best[0] * 1000, best[1] * 1000);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
