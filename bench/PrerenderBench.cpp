// Speed of a pre-rendering pass and what it saves the output of records.
//
//   bench_prerender [copies]     default: 10
//
// The document: 20 spreads of two 600 x 800 pages, each page with 40 static
// boxes and 4 variable boxes (two of them over static ones), and two master
// spreads of 10 boxes each. One pass in mode 2 (masters included) and one
// in mode 1 (document pages only), each on a fresh copy: the pass time per
// spread and per item and the EPS bytes written.
//
// Then the saving, as a PPML job's object export pays it: for `copies`
// merged copies of the 40 pages, without the pass every page exports its
// run of static items and each variable item; with it, the static content
// was exported once per template page by the pass and every copy exports
// only the variable items. Prints the objects exported, the bytes and the
// pages per second of both, and both totals for 1,000 copies at the rate
// measured.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "HostSession.h"
#include "ICommand.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "IPageItemStore.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRouter.h"
#include "items/PruvoPageItems.h"
#include "items/PruvoRunExport.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSpreads = 20;
constexpr int kStaticPerPage = 40;
constexpr int kVariablePerPage = 4;

std::string BenchBox(double l, double t, double r, double b) {
    char text[160];
    std::snprintf(text, sizeof text, R"({"type": "frame", "bounds": [%.0f, %.0f, %.0f, %.0f], "fill": "Black"})", l,
                  t, r, b);
    return text;
}

// The page's boxes at horizontal offset `x`: 40 static ones in a grid, then
// 4 variable ones (the first two over static boxes).
std::string PageItems(double x) {
    std::string items;
    for (int i = 0; i < kStaticPerPage; ++i) {
        const double l = x + 20 + (i % 8) * 70, t = 20 + (i / 8) * 70;
        items += (items.empty() ? "" : ",") + BenchBox(l, t, l + 50, t + 50);
    }
    for (int v = 0; v < kVariablePerPage; ++v) {
        const double l = x + (v < 2 ? 40 + v * 140 : 100 + v * 100), t = v < 2 ? 40 : 600;
        items += "," + BenchBox(l, t, l + 60, t + 60);
    }
    return items;
}

std::string BenchDocument() {
    std::string json = R"({"format": "corvane-layout", "version": 1,
      "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 2}, "layers": [{"name": "Layer 1"}],
      "masters": [)";
    for (int m = 0; m < 2; ++m) {
        std::string items;
        for (int i = 0; i < 10; ++i) items += (i ? "," : "") + BenchBox(30 + i * 100, 720, 80 + i * 100, 770);
        json += std::string(m ? "," : "") + R"({"prefix": ")" + std::string(1, char('A' + m)) +
                R"(", "name": "M", "pages": [{"size": [600, 800]}, {"size": [600, 800]}], "items": [)" + items + "]}";
    }
    json += R"(], "spreads": [)";
    for (int s = 0; s < kSpreads; ++s)
        json += std::string(s ? "," : "") + R"({"pages": [{"size": [600, 800]}, {"size": [600, 800]}], "items": [)" +
                PageItems(0) + "," + PageItems(600) + "]}";
    return json + "]}";
}

// One variable link in the item's Corvane store, as the merge plug-in
// writes it.
bool MarkVariable(const UIDRef& item) {
    const std::vector<uint8_t> block = {0,   0,   0,   26,  0,   0,   0,   1,   0,   0,   0,   18,  'Z', 'V', 'Q', 'p', 0,
                                        0,   0,   18,  0,   1,   0,   0,   0,   10,  5,   'k', 'y', '.', 'r', '1', 1,   'k'};
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCorvaneItemStoreCmdBoss));
    InterfacePtr<IPageItemStore> data(cmd, IID_ICORVANEITEMSTORE);
    if (!cmd || !data) return false;
    data->SetOwnerWord(PMString("Corvane", PMString::kNoTranslate));
    data->SetStoreBlock(block);
    cmd->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(cmd) == kSuccess;
}

// Opens the document, marks its variable items and saves it in `folder`.
bool OpenBenchDocument(const fs::path& folder, const std::string& name, UIDRef* doc, std::vector<UIDRef>* variables) {
    if (!bench::OpenFixturePage(BenchDocument(), "", doc)) return false;
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(*doc));
    for (int s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
        for (int p = 0; p < 2; ++p) {
            UIDList items(doc->GetDataBase());
            spread->GetItemsOnPage(p, &items, false);
            for (int v = 0; v < kVariablePerPage; ++v) {
                const UIDRef item = items.GetRef(kStaticPerPage + v);
                if (!MarkVariable(item)) return false;
                if (variables) variables->push_back(item);
            }
        }
    }
    fs::create_directories(folder);
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler(*doc) : nullptr);
    return handler && handler->SaveAs(*doc, IDFile((folder / name).string()), 0) == 0;
}

uint64_t EpsBytes(const fs::path& folder, int* count) {
    uint64_t bytes = 0;
    *count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".eps") bytes += entry.file_size(), ++*count;
    return bytes;
}

int32_t RunPass(const UIDRef& doc, int32_t mode) {
    ModuleArgsRecord args{};
    ModuleReplyRecord reply{};
    UIDRef ref = doc;
    uint8_t stop = 0;
    args.num[0] = mode;
    args.param[0] = &ref;
    args.param[1] = &stop;
    ModuleCallBlock block{-1, 571, &reply, &args};
    CallModule(kCodePruvo, 0, &block);
    int32_t outcome = -1;
    std::memcpy(&outcome, &reply, 4);
    return block.result != 0 ? block.result : outcome;
}

struct ExportRun {
    int objects = 0;
    uint64_t bytes = 0;
    double seconds = 0;
};

// Exports one object: the listed items of the page into a file of `folder`.
bool ExportObject(const UIDRef& doc, int32_t page, const UIDList& items, const fs::path& folder, ExportRun* run) {
    const std::string file = (folder / ("o" + std::to_string(run->objects) + ".eps")).string();
    uint8_t cancel = 0;
    std::string why;
    if (ExportRunToFile(doc, page, items, 0, items.Length() - 1, kPruvoDocumentPages, 0, file, &cancel, &why) != 0) {
        std::fprintf(stderr, "export of page %d failed: %s\n", page + 1, why.c_str());
        return false;
    }
    ++run->objects;
    run->bytes += fs::file_size(file);
    fs::remove(file);
    return true;
}

// The object export of `copies` copies of the document's pages: each
// page's static run (unless it was pre-rendered) and each variable item.
bool ExportCopies(const UIDRef& doc, const std::vector<UIDRef>& variables, bool prerendered, int copies,
                  const fs::path& folder, ExportRun* run) {
    const int32_t pages = GetDocumentPageCount(doc);
    fs::create_directories(folder);
    const auto start = Clock::now();
    for (int c = 0; c < copies; ++c) {
        for (int32_t p = 0; p < pages; ++p) {
            if (!prerendered) {
                UIDList statics(doc.GetDataBase());
                CollectPageItems(doc, p, &statics, nullptr, kPruvoDocumentPages, 0, kInvalidUID);
                for (const UIDRef& v : variables) statics.Remove(statics.Location(v.GetUID()));
                if (!ExportObject(doc, p, statics, folder, run)) return false;
            }
            for (int v = 0; v < kVariablePerPage; ++v) {
                UIDList one(variables[static_cast<std::size_t>(p * kVariablePerPage + v)]);
                if (!ExportObject(doc, p, one, folder, run)) return false;
            }
        }
    }
    run->seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int copies = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    auto home = bench::MakeBenchHome("bench-prerender");
    if (!home) return 1;
    host::HostOptions options;
    options.plugInFolder = CORVANE_PLUGIN_DIR;
    options.only = std::vector<std::string>{"Corvane"};
    options.linkedPlugIns.emplace_back("Pruvo", GetPlugIn());
    auto session = host::HostSession::Start(options);
    if (!session) return 1;
    session->RunStartup();

    const int pages = kSpreads * 2;
    const int items = pages * (kStaticPerPage + kVariablePerPage) + 2 * 10;
    for (int32_t mode : {2, 1}) {
        const fs::path folder = *home / ("mode" + std::to_string(mode));
        UIDRef doc;
        if (!OpenBenchDocument(folder, "Bench.indd", &doc, nullptr)) return 1;
        const auto start = Clock::now();
        const int32_t outcome = RunPass(doc, mode);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        int files = 0;
        const uint64_t bytes = EpsBytes(folder, &files);
        std::printf("pass mode %d: result %d, %.1f ms per spread, %.3f ms per item, %d EPS files, %llu bytes\n",
                    mode, outcome, seconds * 1000 / kSpreads, seconds * 1000 / items, files,
                    static_cast<unsigned long long>(bytes));
        if (outcome != 0) return 1;
    }

    // The saving over merged copies.
    const fs::path plainFolder = *home / "plain", passFolder = *home / "passed";
    UIDRef plain, passed;
    std::vector<UIDRef> plainVariables, passedVariables;
    if (!OpenBenchDocument(plainFolder, "Plain.indd", &plain, &plainVariables) ||
        !OpenBenchDocument(passFolder, "Passed.indd", &passed, &passedVariables))
        return 1;
    const auto passStart = Clock::now();
    if (RunPass(passed, 1) != 0) return 1;
    const double passSeconds = std::chrono::duration<double>(Clock::now() - passStart).count();
    ExportRun without, with;
    if (!ExportCopies(plain, plainVariables, false, copies, plainFolder / "objects", &without) ||
        !ExportCopies(passed, passedVariables, true, copies, passFolder / "objects", &with))
        return 1;
    int passFiles = 0;
    const uint64_t passBytes = EpsBytes(passFolder, &passFiles);
    const double pagesDone = double(pages) * copies;
    std::printf("%d copies of %d pages without the pass: %d objects, %llu bytes, %.1f pages/s\n", copies, pages,
                without.objects, static_cast<unsigned long long>(without.bytes), pagesDone / without.seconds);
    std::printf("%d copies of %d pages with the pass: %d objects (+%d pre-rendered once), %llu bytes (+%llu), "
                "%.1f pages/s\n",
                copies, pages, with.objects, passFiles, static_cast<unsigned long long>(with.bytes),
                static_cast<unsigned long long>(passBytes), pagesDone / with.seconds);
    const double perCopyWithout = without.seconds / copies, perCopyWith = with.seconds / copies;
    std::printf("1000 copies at these rates: %.1f s without, %.1f s with (pass %.2f s included); "
                "the pass costs %.2f copies of object export without it\n",
                1000 * perCopyWithout, passSeconds + 1000 * perCopyWith, passSeconds, passSeconds / perCopyWithout);
    session->RunShutdown();
    session.reset();
    std::error_code ec;
    fs::remove_all(*home, ec);
    return 0;
}
