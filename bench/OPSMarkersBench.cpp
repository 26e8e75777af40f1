// Cost of the optimised-PostScript build's hooks: N pages of a one-page
// document (static frames, two text frames, a placed JPEG) printed to a
// PostScript file through the host's print command, once as the driver's
// print (insertion provider and draw hook writing their markers) and once
// as a plain print with the hooks inactive; and the driver's print again
// with opsImageCache on.
//
//   bench_ops_markers [pages] [folder]     default: 1000
//
// With a folder, the files are kept there (hooks.ps, plain.ps, cache.ps).
// Prints pages per second (the best of three rounds) and bytes per page of
// each, the bytes each page past the first adds with the cache, and the
// hooks' share of the print time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "CmdUtils.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "ExportState.h"
#include "GlobalErrorCode.h"
#include "HostSession.h"
#include "ICommand.h"
#include "ILayoutDescription.h"
#include "IPrintCmdData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "JobWork.h"
#include "PlugInRegistration.h"
#include "PostScriptInsertion.h"
#include "PrintIDs.h"
#include "RecordRangeExport.h"
#include "bus/ModuleCodes.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* kPage = R"({"format": "corvane-layout", "version": 1,
  "swatches": [{"name": "Blue", "cmyk": [80, 40, 0, 0]}, {"name": "Grey", "cmyk": [0, 0, 0, 30]}],
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "bounds": [0, 0, 612, 120], "fill": "Blue"},
    {"type": "frame", "bounds": [36, 700, 576, 760], "fill": "Grey", "stroke": "Blue", "strokeWeight": 2},
    {"type": "frame", "content": "text", "bounds": [36, 140, 576, 400],
     "text": {"paragraphs": [{"runs": [{"text": "Dear customer, this season we have prepared a selection of offers for you.", "font": "Nimbus Sans", "pointSize": 14}]}]}},
    {"type": "frame", "content": "graphic", "bounds": [400, 420, 560, 580],
     "items": [{"type": "image", "bounds": [400, 420, 560, 580], "file": "@FIXTURES@/picture.jpg"}]},
    {"type": "frame", "content": "text", "bounds": [36, 40, 400, 80],
     "text": {"paragraphs": [{"runs": [{"text": "Customer 1", "font": "Nimbus Sans", "pointSize": 24}]}]}}]}]})";

UIDRef gDoc;

// The merge plug-in as the print asks it: no name boxes.
int32_t NoBoxes(ModuleCode, ModuleCallBlock* block) {
    block->result = 0;
    if (block->record) std::memset(block->record, 0, 2);
    return 0;
}

struct Result {
    double seconds = 0;
    std::uintmax_t bytes = 0;
};

Result Finish(Clock::time_point start, const fs::path& file) {
    Result out;
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::error_code ignored;
    out.bytes = fs::file_size(file, ignored);
    return out;
}

Result DriverPrint(const std::vector<int32_t>& pages, bool imageCache, const fs::path& file) {
    DriverPrefs().opsImageCache = imageCache ? 1 : 0;
    const auto start = Clock::now();
    int16_t result = 0;
    PrintPagesToPostScript(gDoc, pages, file.string(), false, true, false, &result);
    if (result != 0) std::fprintf(stderr, "the driver's print failed\n");
    return Finish(start, file);
}

Result PlainPrint(const std::vector<int32_t>& pages, const fs::path& file) {
    const auto start = Clock::now();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPrintCmdBoss));
    InterfacePtr<IPrintCmdData> data(cmd, IID_IPRINTCMDDATA);
    PrintData print;
    print.printToFile = true;
    print.destination = PrintData::kPostScriptFile;
    print.outputFile = file.string();
    print.pageList = pages;
    data->SetDocument(gDoc);
    data->SetPrintData(print);
    data->SetUIFlags(kPrintNoDialogs);
    CmdUtils::ProcessCommand(cmd);
    ClearGlobalErrorCode();
    if (data->GetResult() != 0) std::fprintf(stderr, "the plain print failed: %s\n", data->GetErrorText().c_str());
    return Finish(start, file);
}

void Line(const char* what, int32_t pages, const Result& r) {
    std::printf("  %-34s %8.1f pages/s, %10ju bytes, %8.1f a page\n", what, pages / r.seconds, r.bytes,
                double(r.bytes) / pages);
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const std::optional<fs::path> home = bench::MakeBenchHome("corvane-opsmarkers");
    if (!home) return 1;
    host::HostOptions options = bench::BenchHostOptions(*home);
    options.linkedPlugIns.emplace_back("CorvaneOPS", GetPlugIn());
    auto session = host::HostSession::Start(options);
    if (!session) return 1;
    session->RunStartup();

    if (!bench::OpenFixturePage(kPage, CORVANE_SOURCE_DIR "/host/output/tests/fixtures", &gDoc)) return 1;
    GetDriverSender() = NoBoxes;
    SetDefaultDriverPrefs(DriverPrefs());
    Driver().job.record = DriverJobRecord{};
    Driver().job.record.targetDocument = gDoc;
    Work().pagesPerPageSet = 1;

    const std::vector<int32_t> list(static_cast<std::size_t>(pages), 0);
    // A first print warms the fonts and the picture for both.
    PlainPrint(std::vector<int32_t>(1, 0), *home / "warm.ps");
    // Three rounds, the three prints in turn, the fastest of each kept: the
    // machine's other work spreads over all of them alike.
    Result plain, hooks, cache;
    const auto best = [](Result& kept, const Result& r) {
        if (kept.seconds == 0 || r.seconds < kept.seconds) kept = r;
    };
    for (int round = 0; round < 3; ++round) {
        best(plain, PlainPrint(list, *home / "plain.ps"));
        best(hooks, DriverPrint(list, false, *home / "hooks.ps"));
        best(cache, DriverPrint(list, true, *home / "cache.ps"));
    }
    std::printf("%d pages of a one-page document to PostScript\n", pages);
    Line("plain print, hooks inactive:", pages, plain);
    Line("driver's print, markers:", pages, hooks);
    Line("driver's print, opsImageCache on:", pages, cache);
    // What each page past the first adds once its picture has been sent,
    // against a print of the first page alone.
    const Result one = DriverPrint(std::vector<int32_t>(1, 0), true, *home / "cache-1.ps");
    if (pages > 1)
        std::printf("  each further page with the cache:  %8.1f bytes (aim: under 2,048)\n",
                    (double(cache.bytes) - double(one.bytes)) / (pages - 1));
    std::printf("  the hooks' share of the print time: %+.1f %%\n",
                plain.seconds > 0 ? 100.0 * (hooks.seconds - plain.seconds) / plain.seconds : 0.0);
    if (argc > 2) {
        std::error_code ec;
        fs::create_directories(argv[2], ec);
        for (const char* name : {"plain.ps", "hooks.ps", "cache.ps"})
            fs::copy_file(*home / name, fs::path(argv[2]) / name, fs::copy_options::overwrite_existing, ec);
        if (ec) std::fprintf(stderr, "cannot keep the files in %s: %s\n", argv[2], ec.message().c_str());
    }
    ResetDriverSender();
    session->RunShutdown();
    fs::remove_all(*home);
    return 0;
}
