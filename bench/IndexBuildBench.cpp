// Speed of a whole index build through Tabulon's batch processor on a
// scripted host: 50 and then 100 generated documents of 20 pages, each page
// with 20 tagged items of 3 tags (60,000 and 120,000 entries), pages
// numbered on from document to document. Prints entries per second for the
// per-document phase (open, page-collision check, collection, close) and
// for the end phase (sort, group, write, Tagged Text conversion), and the
// per-document time of the larger batch as a multiple of the smaller's
// (about 2 when a document's cost does not grow with the batch).
//
//   bench_index_build [smaller documents]   (default 50; the larger is twice)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "ILayoutDescription.h"
#include "PlugInRegistration.h"
#include "SDKLayoutHelper.h"
#include "UIDriver.h"
#include "batch/TabulonBatch.h"
#include "build/IndexBuild.h"
#include "build/IndexBuildState.h"
#include "prefs/TabulonPrefs.h"
#include "tags/ItemIndexTags.h"

// Generates tagged documents on disk, then drives two builds step by step, with a loaded script
// giving the user's answers. DocumentJson describes a layout, SaveDocument opens it, tags its
// items and saves it, and RunBuild hands a list of the saved files to the batch and fills a
// BuildTimes. The batch's file list and the build state are global, so the builds run one after
// the other. The host session must have run its startup before a document is made, and it is
// released before the folder is deleted.
PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPages = 20, kItemsPerPage = 20, kTagsPerItem = 3;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Gives each spread a single page, so a spread's index is also its page's index in the document. A
// comma goes before each element but the first, which keeps the lists valid JSON.
std::string DocumentJson(int firstNumber) {
    std::string spreads;
    for (int p = 0; p < kPages; ++p) {
        std::string items;
        for (int i = 0; i < kItemsPerPage; ++i) {
            // Five columns and four rows with gaps of 10: item 7 falls in column 2, row 1, with
            // bounds 240, 200, 340, 370. The last item ends at 560, 730, inside the 612 by 792
            // page; a 21st item would run off its bottom.
            const int left = 20 + (i % 5) * 110, top = 20 + (i / 5) * 180;
            items += std::string(i ? ", " : "") + R"({"type": "frame", "bounds": [)" + std::to_string(left) + ", " +
                     std::to_string(top) + ", " + std::to_string(left + 100) + ", " + std::to_string(top + 170) + "]}";
        }
        spreads += std::string(p ? ", " : "") + R"({"pages": [{"size": [612, 792]}], "items": [)" + items + "]}";
    }
    return R"({"format": "corvane-layout", "version": 1, "sections": [{"page": 0, "auto": false, "start": )" +
           std::to_string(firstNumber) + R"(}], "spreads": [)" + spreads + "]}";
}

// One saved document; its tags are catalogue-like texts with numbers.
bool SaveDocument(const fs::path& file, int index) {
    UIDRef doc;
    InterfacePtr<ILayoutDescription> descriptions(GetExecutionContextSession(), IID_ILAYOUTDESCRIPTION);
    // Document 0 gets pages 1 to 20 and document 1 gets 21 to 40, so no two documents share a page
    // number.
    if (descriptions->OpenDescriptionText(DocumentJson(1 + index * kPages), &doc) != 0) return false;
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(doc));
    for (int32_t s = 0; s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
        UIDList items(doc.GetDataBase());
        spread->GetItemsOnPage(0, &items, false);
        for (int32_t i = 0; i < items.Length(); ++i) {
            IndexTagList tags;
            for (int t = 0; t < kTagsPerItem; ++t) {
                IndexTag tag;
                // n is unique to the item across all documents: document 1, spread 2, item 3 gives
                // (20 + 2) * 20 + 3 = 443, hence Group 3, Article 3101 and Maker 143. The suffix t
                // keeps an item's three tags apart.
                const int n = (index * kPages + s) * kItemsPerPage + i;
                tag.level[0] = PMString(("Group " + std::to_string(n % 40)).c_str(), PMString::kNoTranslate);
                tag.level[1] = PMString(("Article " + std::to_string(n * 7 % 5003) + "-" + std::to_string(t)).c_str(),
                                        PMString::kNoTranslate);
                tag.manufacturer = PMString(("Maker " + std::to_string(n % 300)).c_str(), PMString::kNoTranslate);
                tags.push_back(tag);
            }
            if (SetItemIndexTags(items.GetRef(i), tags) != 0) return false;
        }
    }
    SDKLayoutHelper helper;
    const bool saved = helper.SaveDocumentAs(doc, IDFile(file.string()), 0) == 0;
    // The close comes whether or not the save worked; the result is already held in saved.
    helper.CloseDocument(doc, 0);
    return saved;
}

struct BuildTimes {
    double perDocument = 0, end = 0;
    std::size_t entries = 0;
};

bool RunBuild(const std::vector<fs::path>& files, const fs::path& output, BuildTimes* times) {
    // The list outlives a run, so it is emptied to keep the smaller batch's files from being added
    // to the larger's.
    TabulonBatch.state.fileList.clear();
    for (const fs::path& f : files) TabulonBatch.state.fileList.push_back({0, IDFile(f.string())});
    std::string error;
    // Three answers in the order they are needed: OK in the dialog, the output path in the save
    // chooser, and a button in the information alert. They must be loaded before the build starts
    // asking.
    const std::string script = R"([ { "dialog": 268, "plugin": "0x13C700", "do": [ { "set": "0x13C77E", "select": 0 },
        { "press": "kOKButtonWidgetID" } ] }, { "choose": "save", "file": ")" + output.string() +
                               R"(" }, { "alert": { "kind": "information" }, "press": 1 } ])";
    if (!host::ui::Driver()->LoadScript(script, &error)) {
        std::fprintf(stderr, "script: %s\n", error.c_str());
        return false;
    }
    RunTabulonBuild();
    RunIndexBuildIdleStep();  // the chooser and the start
    // The clock starts after the chooser, so that step is not counted. The loop also ends if the
    // batch stops running early; the second loop then does nothing and the output file decides the
    // result.
    const auto start = Clock::now();
    while (BuildState().batchRunning && TabulonBatch.state.runState != kBatchFinished) RunIndexBuildIdleStep();
    times->perDocument = Seconds(start);
    // Read between the two timings, so it is charged to neither phase.
    times->entries = BuildState().entries.size();
    const auto end = Clock::now();
    while (BuildState().batchRunning) RunIndexBuildIdleStep();
    times->end = Seconds(end);
    return fs::exists(output);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and is raised to 1, so neither batch is empty.
    const int smaller = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const std::optional<fs::path> home = bench::MakeBenchHome("tabulon-bench");
    if (!home) return 1;
    host::HostOptions options = bench::BenchHostOptions(*home);
    options.linkedPlugIns.emplace_back("Tabulon", GetPlugIn());
    auto session = host::HostSession::Start(options);
    if (!session) return 1;
    session->RunStartup();
    host::ui::Driver()->SetReportStream(nullptr);
    TabulonPrefs().convertToTaggedText = 1;
    TabulonPrefs().noDocumentWindows = 1;

    std::vector<fs::path> files;
    const auto generated = Clock::now();
    for (int d = 0; d < 2 * smaller; ++d) {
        files.push_back(*home / ("catalogue-" + std::to_string(d) + ".indd"));
        if (!SaveDocument(files.back(), d)) {
            std::fprintf(stderr, "cannot make %s\n", files.back().c_str());
            return 1;
        }
    }
    std::printf("%d documents of %d pages, %d items of %d tags a page, made in %.1f s\n", 2 * smaller, kPages,
                kItemsPerPage, kTagsPerItem, Seconds(generated));
    BuildTimes times[2];
    for (int run = 0; run < 2; ++run) {
        const int count = run == 0 ? smaller : 2 * smaller;
        // The smaller batch is the first half of the larger, so by default documents 0 to 49 are
        // built in both runs.
        const std::vector<fs::path> batch(files.begin(), files.begin() + count);
        // The count in the name gives each run its own output, so the second run cannot pass on
        // the first one's file.
        if (!RunBuild(batch, *home / ("index-" + std::to_string(count) + ".txt"), &times[run])) {
            std::fprintf(stderr, "the build of %d documents wrote no index\n", count);
            return 1;
        }
        const BuildTimes& t = times[run];
        std::printf("%3d documents, %6zu entries: per-document phase %.2f s (%.0f entries/s), end phase %.2f s "
                    "(%.0f entries/s)\n",
                    count, t.entries, t.perDocument, t.entries / t.perDocument, t.end, t.entries / t.end);
    }
    // For example, 3 s and then 6 s gives 2.00; a document cost that grew in step with the batch
    // would push the figure towards 4.
    std::printf("per-document phase, %d documents over %d: %.2f times (2 when a document's cost stays the same)\n",
                2 * smaller, smaller, times[1].perDocument / times[0].perDocument);
    session->RunShutdown();
    session.reset();
    std::error_code ignored;
    // With the error code passed in, a failed removal neither throws nor changes the exit status.
    fs::remove_all(*home, ignored);
    return 0;
}
