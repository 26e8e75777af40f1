// The bundled price-list job through the PPML and the optimised-PostScript
// drivers, end to end with the real plug-ins: the job description's kinds
// "ppml" and "ops". Every PPML file must pass xmllint and every PostScript
// file must run in Ghostscript; each record's page shows its own record.
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ExampleTestSupport.h"

namespace {

using namespace exampletest;
namespace fs = std::filesystem;

class FormatJob : public ExampleJob {
protected:
    // A copy of the example (in folder `copy`, by default named for the
    // kind) whose job writes `kind`, with `extra` added to its output
    // settings.
    fs::path Kind(const std::string& kind, const std::string& extra = "", const std::string& copy = "") {
        return CopyOfExampleWith(
            "job.json",
            [&](std::string& job) {
                const std::string from = "\"kind\": \"pdf\"";
                job.replace(job.find(from), from.size(), "\"kind\": \"" + kind + "\"");
                const std::string name = "\"name\": \"price-list\"";
                job.replace(job.find(name), name.size(), name + extra);
            },
            copy.empty() ? "price-list-" + kind : copy);
    }
    Outcome Run(const fs::path& job) { return Demo("--no-progress --job " + Quote(job.string())); }
};

// Ghostscript's words of a PostScript file (txtwrite), joined by blanks.
std::string WordsOf(const std::string& ps) {
    const Outcome r = Shell("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=- " + Quote(ps));
    std::istringstream in(r.output);
    std::string joined;
    for (std::string w; in >> w;) joined += (joined.empty() ? "" : " ") + w;
    return joined;
}

TEST_F(FormatJob, ThePPMLKindWritesAWellFormedFileADocumentARecordWithItsObjectsBesideIt) {
    const Outcome r = Run(Kind("ppml"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("PPML job started: records 1 to 10"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("10 records: 10 written to 10 pages"), std::string::npos) << r.output;
    const std::vector<std::string> files = r.Lines("PPML: ");
    ASSERT_EQ(files.size(), 1u) << r.output;
    const std::string ppml = files.front();
    EXPECT_EQ(fs::path(ppml).filename(), "price-list_PPML_1-10.ppml");
    const Outcome lint = Shell("xmllint --noout --nonet " + Quote(ppml));
    EXPECT_EQ(lint.exitCode, 0) << lint.output;

    // One document a record, numbered through the job, each with its record.
    const std::string text = Read(ppml);
    const std::regex document(R"re(<DOCUMENT Label="price-list \(Document (\d+) of 10, Records (\d+) to (\d+)\)">)re");
    int n = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), document); it != std::sregex_iterator(); ++it) {
        ++n;
        EXPECT_EQ((*it)[1], std::to_string(n));
        EXPECT_EQ((*it)[2], std::to_string(n));
        EXPECT_EQ((*it)[3], std::to_string(n));
    }
    EXPECT_EQ(n, 10);

    // Every object the file names lies beside it and is EPS that Ghostscript
    // runs; the variable objects carry their record's texts.
    const std::regex source(R"re(<EXTERNAL_DATA Src="([^"]+)"/>)re");
    std::set<std::string> objects;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), source); it != std::sregex_iterator(); ++it)
        objects.insert((*it)[1]);
    ASSERT_FALSE(objects.empty());
    std::string words;
    for (const std::string& object : objects) {
        const fs::path file = fs::path(ppml).parent_path() / object;
        ASSERT_TRUE(fs::is_regular_file(file)) << object;
        const Outcome gs = Shell("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage " + Quote(file.string()));
        EXPECT_EQ(gs.exitCode, 0) << object << ": " << gs.output;
        words += WordsOf(file.string()) + " ";
    }
    for (const char* expected : {"Alder Stool", "Cedar Chest", "Record 3 of", "Record 10 of", "Price $129.95"})
        EXPECT_NE(words.find(expected), std::string::npos) << expected;

    EXPECT_NE(r.output.find("Source document unchanged"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(", 0 alerts shown"), std::string::npos) << r.output;
    EXPECT_TRUE(Leftovers().empty()) << ::testing::PrintToString(Leftovers());
}

// Three record ranges, three files, each named for its own first and last
// record and holding exactly its records' pages: the print merges each
// range's records between its pages and rolls them back, so the source
// document comes out as it went in.
TEST_F(FormatJob, TheOpsKindWritesAPostScriptFileARangeNamedForItsRecordsThatGhostscriptRuns) {
    const Outcome r = Run(Kind("ops", ", \"recordsPerFile\": 4"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("PostScript job started: records 1 to 10"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("10 records: 10 written to 10 pages"), std::string::npos) << r.output;
    const std::vector<std::string> files = r.Lines("PostScript: ");
    ASSERT_EQ(files.size(), 3u) << r.output;
    const struct {
        const char* name;
        int first, last;
    } ranges[] = {{"price-list_1-4.ps", 1, 4}, {"price-list_5-8.ps", 5, 8}, {"price-list_9-10.ps", 9, 10}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(ranges[i].name);
        EXPECT_EQ(fs::path(files[i]).filename(), ranges[i].name);
        const Outcome gs = Shell("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage " + Quote(files[i]));
        EXPECT_EQ(gs.exitCode, 0) << gs.output;
        EXPECT_EQ(gs.output, "");
        const std::string words = WordsOf(files[i]);
        std::string expected;
        for (int record = ranges[i].first; record <= ranges[i].last; ++record)
            expected += "Record " + std::to_string(record) + " of the price list ";
        std::string records;
        const std::regex line(R"(Record \d+ of the price list)");
        for (auto it = std::sregex_iterator(words.begin(), words.end(), line); it != std::sregex_iterator(); ++it)
            records += it->str() + " ";
        EXPECT_EQ(records, expected);
        // The markers of the stream: its prolog with the image-cache
        // procedures, a skip marker before every page and the trailer's.
        const std::string text = Read(files[i]);
        EXPECT_NE(text.find("%%KVTBeginDocumentProlog"), std::string::npos);
        EXPECT_NE(text.find("KVT:ProcDict begin KVT:FlushImageCache end"), std::string::npos);
        std::size_t skips = 0;
        for (std::size_t at = text.find("%%KVT_END_SKIP_PAGE\n"); at != std::string::npos;
             at = text.find("%%KVT_END_SKIP_PAGE\n", at + 1))
            ++skips;
        EXPECT_EQ(skips, static_cast<std::size_t>(ranges[i].last - ranges[i].first + 2));
    }
    const std::string state = Read(r.Line("Status file: "));
    EXPECT_NE(state.find("percentcomplete=\"100\""), std::string::npos) << state;
    EXPECT_NE(state.find("error=\"0\""), std::string::npos) << state;
    EXPECT_NE(r.output.find("Source document unchanged"), std::string::npos) << r.output;
    EXPECT_EQ(Read(run / "source-before.json"), Read(run / "source-after.json"));
    EXPECT_NE(r.output.find(", 0 alerts shown"), std::string::npos) << r.output;
    EXPECT_TRUE(Leftovers().empty()) << ::testing::PrintToString(Leftovers());
}

// The merged pages show the example's four pictures in turn: with the
// image cache each picture's data goes once into the file, as a form that
// the later pages showing it execute, and Ghostscript draws the pages as it
// draws the file written without the cache.
TEST_F(FormatJob, TheOpsKindSendsEachPictureOfTheMergedPagesOnceAndDrawsThePagesAsWithoutTheCache) {
    const auto print = [&](const char* imageCache, const std::string& keep) {
        const Outcome r = Run(Kind("ops", std::string(", \"imageCache\": ") + imageCache, "price-list-" + keep + "-job"));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const std::vector<std::string> files = r.Lines("PostScript: ");
        EXPECT_EQ(files.size(), 1u) << r.output;
        if (files.size() != 1) return fs::path();
        const fs::path kept = home / (keep + ".ps");
        fs::copy_file(files.front(), kept, fs::copy_options::overwrite_existing);
        return kept;
    };
    const fs::path cached = print("true", "cached");
    const fs::path plain = print("false", "plain");
    ASSERT_FALSE(cached.empty());
    ASSERT_FALSE(plain.empty());
    const std::string text = Read(cached);
    const auto count = [&](const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    };
    // Alder, birch, cedar and maple, each placed alike on every page that
    // shows it: four forms, executed on the six other pages.
    for (const char* form : {"0001", "0002", "0003", "0004"})
        EXPECT_EQ(count(std::string("\n") + form + " KVT:CacheAndExecImageForm\n"), 1u) << form;
    EXPECT_EQ(count("\n0005 KVT:CacheAndExecImageForm\n"), 0u);
    EXPECT_EQ(count(" KVT:ExecImageCache\n%%BeginDocument\n"), 6u);
    EXPECT_EQ(count("\n%%_KVT_ENDOFDATA_\n"), 4u);
    EXPECT_EQ(Read(plain).find("KVT:ExecImageCache"), std::string::npos);
    const auto pages = [&](const fs::path& ps) {
        const std::string out = ps.string() + "-%02d.png";
        const Outcome gs =
            Shell("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=png16m -r24 -sOutputFile=" + Quote(out) + " " + Quote(ps.string()));
        EXPECT_EQ(gs.exitCode, 0) << gs.output;
        std::vector<std::string> png;
        for (int n = 1;; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "-%02d.png", n);
            if (!fs::exists(ps.string() + name)) break;
            png.push_back(Read(ps.string() + name));
        }
        return png;
    };
    const std::vector<std::string> withCache = pages(cached), without = pages(plain);
    ASSERT_EQ(withCache.size(), 10u);
    ASSERT_EQ(without.size(), 10u);
    for (std::size_t n = 0; n < 10; ++n) EXPECT_TRUE(withCache[n] == without[n]) << "page " << n + 1;
}

TEST_F(FormatJob, OnlyThePdfKindIsChosenFromTheMenu) {
    const Outcome r = Demo("--job " + Quote(Kind("ops").string()) + " --from-menu " +
                           Quote((fs::path(EXAMPLES_DIR) / "price-list" / "menu-run.json").string()));
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("--from-menu chooses the PDF output; the job's kind is \"ops\""), std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(run / "output"));
}

}  // namespace
