// Speed and size of a driver PDF export of a record range: N records of a
// one-page letter (bench/letter-page.json: a logo picture, an address and a
// text block, a table of ruled boxes, a footer; two text links, the
// recipient's name and city) through the driver's export provider and the
// host's PDF export, with a stand-in merge plug-in filling the links of
// each record.
//
//   bench_record_export [records] [folder]     default: 1000
//
// With a folder, both PDF files are kept there (reused.pdf, plain.pdf) to be
// looked into.
// Prints pages per second of the PDF/VT export (static content written once
// as form XObjects and placed again) and the size of its file against the
// same PDF/VT job without reuse (every item answered as variable, so every
// page is drawn in full).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <algorithm>
#include <vector>
#include <string>

#include "BenchHome.h"
#include "CmdUtils.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "ExportMergeSteps.h"
#include "ExportState.h"
#include "FormXObjectTables.h"
#include "GlobalErrorCode.h"
#include "HostSession.h"
#include "ICommand.h"
#include "ILayoutDescription.h"
#include "PlugInRegistration.h"
#include "ISession.h"
#include "IStoryList.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "JobWork.h"
#include "LayoutModel.h"
#include "RecordRangeExport.h"
#include "WideString.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

UIDRef gDoc;
UID gLinks[2];
std::vector<UID> gVariableItems;
bool gAllVariable = false;  // no static content to reuse
int32_t gLastBatch = 0;

void FillLinks(int32_t record) {
    const std::string name = "Customer " + std::to_string(record), city = "City " + std::to_string(record % 97);
    const std::u16string texts[2] = {std::u16string(name.begin(), name.end()), std::u16string(city.begin(), city.end())};
    for (int k = 0; k < 2; ++k) {
        InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(UIDRef(gDoc.GetDataBase(), gLinks[k])));
        InterfacePtr<ICommand> replace(cmds->ReplaceCmd(0, 8, WideString(std::u16string_view(texts[k]))));
        CmdUtils::ProcessCommand(replace);
    }
}

// The merge plug-in as the export needs it: one record per batch, merged
// into the two links; the two text frames of the links carry variable data.
int32_t FakeMerge(ModuleCode code, ModuleCallBlock* block) {
    block->result = code == kCodeRules ? -1018 : 0;
    if (code != kCodeCorvane) return 0;
    if (block->record) std::memset(block->record, 0, 2);
    auto* args = static_cast<ModuleArgsRecord*>(block->args);
    if (!args) return 0;
    switch (block->selector) {
        case 504: {
            const int32_t batch = std::max(0, std::min(1, args->num[1] - args->num[0]));
            if (args->param[1]) *static_cast<int32_t*>(args->param[1]) = batch;
            if (args->flag[0] == 1 && batch > 0) {
                gLastBatch = batch;
                FillLinks(args->num[0]);
            }
            break;
        }
        case 539:
            if (args->param[1]) *static_cast<int32_t*>(args->param[1]) = gLastBatch;
            break;
        case 548: {
            const auto* item = static_cast<const UIDRef*>(args->param[0]);
            if (item && args->param[1])
                *static_cast<uint8_t*>(args->param[1]) =
                    gAllVariable ||
                    std::find(gVariableItems.begin(), gVariableItems.end(), item->GetUID()) != gVariableItems.end();
            break;
        }
        default: break;
    }
    return 0;
}

struct Result {
    double seconds = 0;
    std::uintmax_t bytes = 0;
};

Result ExportJob(int32_t records, bool reuse, const fs::path& file) {
    gAllVariable = !reuse;
    ResetExportMerge();
    ReleaseExportJobObjects();
    Driver().job.record = DriverJobRecord{};
    DriverJobRecord& r = Driver().job.record;
    r.targetDocument = gDoc;
    r.firstRecord = 1;
    r.endRecord = 1 + records;
    r.duplicationCount = 1;
    r.recordLimit = 1 << 30;
    r.pageSetCount = records;
    r.automated = 1;
    ResetJobWork();
    JobWork& w = Work();
    w.pagesPerPageSet = 1;
    w.firstRecord = 1;
    w.endRecord = 1 + records;
    w.recordsInJob = records;
    w.pageSetsPerFile = records;
    w.showProgress = 0;
    w.showStepProgress = 0;
    uint8_t* s = DriverPrefs().pdf.current;
    s[4156] = 1;  // pdfVT
    s[4157] = 1;  // pdfVTDocumentParts
    const int32_t mode = 0;
    std::memcpy(s + 4160, &mode, 4);  // pdfReuseMode
    const auto start = Clock::now();
    uint8_t cancel = 0;
    ExportRecordsToPDF(records, file.string(), true, &cancel);
    Result out;
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::error_code ignored;
    out.bytes = fs::file_size(file, ignored);
    if (cancel) std::fprintf(stderr, "the export was cancelled\n");
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t records = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const std::optional<fs::path> home = bench::MakeBenchHome("corvane-recordexport");
    if (!home) return 1;
    host::HostOptions options = bench::BenchHostOptions(*home);
    options.linkedPlugIns.emplace_back("CorvanePDF", GetPlugIn());
    auto session = host::HostSession::Start(options);
    if (!session) return 1;
    session->RunStartup();

    std::ifstream templateFile(CORVANE_SOURCE_DIR "/bench/letter-page.json", std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(templateFile)), {});
    if (!bench::OpenFixturePage(page, CORVANE_SOURCE_DIR "/host/output/tests/fixtures", &gDoc)) return 1;
    InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(gDoc));
    if (!stories || stories->GetStoryCount() < 3) return 1;
    // The two links are the page's last two text frames.
    gLinks[0] = stories->GetNthStoryUID(stories->GetStoryCount() - 2);
    gLinks[1] = stories->GetNthStoryUID(stories->GetStoryCount() - 1);
    // The frames of the two links (the last two items of the page).
    IDataBase* db = gDoc.GetDataBase();
    const std::vector<UID> items =
        host::layout::SpreadItems(db, host::layout::SpreadOf(db, host::layout::DocumentPages(db).front()));
    if (items.size() < 6) return 1;
    gVariableItems.assign(items.end() - 2, items.end());
    GetDriverSender() = FakeMerge;
    SetDefaultDriverPrefs(DriverPrefs());

    // A warm-up job first, untimed: the first export of a session pays for
    // its fonts, pictures and caches, which is not what a page costs.
    ExportJob(std::min(records, 50), true, *home / "warm-up.pdf");
    const Result reused = ExportJob(records, true, *home / "reused.pdf");
    const std::size_t forms = GetFormXObjectTables().written.size();
    const Result plain = ExportJob(records, false, *home / "plain.pdf");
    // The same job: only the variability answers differ, so no group forms.
    const std::size_t plainForms = GetFormXObjectTables().written.size();
    std::printf("%d records, one page each\n", records);
    std::printf("  PDF/VT with reused static content: %8.1f pages/s, %9ju bytes, %6.1f a page (%zu groups written)\n",
                records / reused.seconds, reused.bytes, double(reused.bytes) / records, forms);
    std::printf("  the same without reuse:            %8.1f pages/s, %9ju bytes, %6.1f a page (%zu groups written)\n",
                records / plain.seconds, plain.bytes, double(plain.bytes) / records, plainForms);
    std::printf("  size ratio: %.1f %%\n", plain.bytes ? 100.0 * double(reused.bytes) / double(plain.bytes) : 0.0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  peak resident memory: %ld KB\n", usage.ru_maxrss);
    if (argc > 2) {
        std::error_code ec;
        fs::create_directories(argv[2], ec);
        for (const char* name : {"reused.pdf", "plain.pdf"})
            fs::copy_file(*home / name, fs::path(argv[2]) / name, fs::copy_options::overwrite_existing, ec);
        if (ec) std::fprintf(stderr, "cannot keep the files in %s: %s\n", argv[2], ec.message().c_str());
    }
    ResetExportMerge();
    ReleaseExportJobObjects();
    ResetDriverSender();
    session->RunShutdown();
    fs::remove_all(*home);
    return 0;
}
