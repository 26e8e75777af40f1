// Speed and size of a PPML job's output: the page step (page model and
// object export), the writer and the delivery of the PPML build, driven
// through its own job steps over merged pages, with and without reuse.
//
//   bench_ppml_output [pages [font [copy pages]]]   default: 1000 "Nimbus Sans" 100
//
// The font of the text frames matters to the bytes: each object file
// carries the fonts of its text, cut down to the glyphs it shows (a Type 1
// font such as Nimbus Sans by the host, a TrueType font such as Liberation
// Sans through HarfBuzz).
//
// The merged pages: `pages` records of a one-page document, each page with a
// static background of 20 frames (10 text frames, 10 shapes), five text
// frames holding its record's values and one picture drawn in turn from ten
// files, merged ten records a batch into the working copy (which holds one
// batch at a time, as a PPML job's working copy does). External data, no
// container, the file left where it is written. Both runs again with a
// working copy of `copy pages` pages (a batch of that many records), which
// shows any work per exported object that grows with the pages of the copy.
//
// Without reuse ("Print Optimization" off) every page exports its static run
// with its text and its picture (found again only where the same file stands
// at the same place). With reuse ("Print Optimization", static runs and
// reuse across positions on) the background stands on each page as one
// frame of the pre-rendering pass, which the pass's stand-in answers (574)
// with one EPS file and the rectangles of the frames it replaced.
//
// Prints, for both: pages per second, objects exported, the bytes of the
// PPML file and of its object files (and how many of those are the font
// resources the objects carry), and the resident memory after 100 pages and
// at the end. The merge plug-in is loaded as built; the page
// queries it answers during a merge (543, 547, 575, 587) are answered here.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "BenchHome.h"
#include "DriverBuild.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "HostSession.h"
#include "IHierarchy.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "JobWork.h"
#include "PDFSettingsFields.h"
#include "PPMLJobSteps.h"
#include "PPMLObjectExport.h"
#include "PPMLPageItems.h"
#include "PPMLSetupDialog.h"
#include "PageSetSteps.h"
#include "PlugInRegistration.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/wire/OptimizerRectList.h"
#include "memory/Pointers.h"
#include "strings/PStrCopy.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace {

namespace fs = std::filesystem;
namespace pf = ppmlfield;
using Clock = std::chrono::steady_clock;

constexpr int kPictures = 10;
constexpr int kBatch = 10;

std::string Box(double l, double t, double r, double b) {
    char text[200];
    std::snprintf(text, sizeof text, R"({"type": "frame", "content": "none", "bounds": [%.0f, %.0f, %.0f, %.0f], "fill": "Black"})",
                  l, t, r, b);
    return text;
}

std::string gFont = "Nimbus Sans";

std::string TextFrame(double l, double t, double r, double b, const std::string& text) {
    char head[160];
    std::snprintf(head, sizeof head, R"({"type": "frame", "content": "text", "bounds": [%.0f, %.0f, %.0f, %.0f], )", l, t,
                  r, b);
    return std::string(head) + R"("text": {"paragraphs": [{"runs": [{"text": ")" + text +
           R"(", "font": ")" + gFont + R"(", "pointSize": 10}]}]}})";
}

// The background: the 20 frames of the template page.
std::vector<std::string> Background() {
    std::vector<std::string> items;
    for (int i = 0; i < 10; ++i) items.push_back(Box(36 + i * 54, 36, 76 + i * 54, 76));
    for (int i = 0; i < 10; ++i)
        items.push_back(TextFrame(36, 100 + i * 20, 300, 118 + i * 20, "Price list, line " + std::to_string(i + 1)));
    return items;
}

// Page `n` as its record fills it: the background (or Pruvo's frame in its
// place), five text frames and the picture.
std::string Page(int n, bool prerendered, const fs::path& pictures) {
    std::vector<std::string> items;
    if (prerendered)
        items.push_back(R"({"type": "frame", "content": "none", "bounds": [0, 0, 612, 792]})");
    else
        items = Background();
    for (int k = 0; k < 5; ++k)
        items.push_back(TextFrame(320, 100 + k * 30, 576, 124 + k * 30,
                                  "Record " + std::to_string(n + 1) + ", field " + std::to_string(k + 1)));
    const std::string file = (pictures / ("picture" + std::to_string(n % kPictures) + ".jpg")).string();
    items.push_back(R"({"type": "frame", "content": "graphic", "bounds": [320, 400, 520, 600], "items": [
        {"type": "image", "bounds": [0, 0, 200, 200], "matrix": [1, 0, 0, 1, 320, 400], "file": ")" + file + R"("}]})");
    std::string json = R"({"pages": [{"size": [612, 792]}], "items": [)";
    for (std::size_t i = 0; i < items.size(); ++i) json += (i ? "," : "") + items[i];
    return json + "]}";
}

std::string Document(int pages, bool prerendered, const fs::path& pictures) {
    std::string json = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}], "spreads": [)";
    for (int n = 0; n < pages; ++n) json += (n ? "," : "") + Page(n, prerendered, pictures);
    return json + "]}";
}

// The pass's stand-in: its frames and the one file they stand for.
struct Prerendered {
    std::set<std::pair<IDataBase*, UID>> frames;
    std::string file;
    OptimizerRectList rects;
};
Prerendered gPrerendered;
// The first record of the batch in the working copy.
int32_t gBatchFirstRecord = 1;

char* CopyText(const std::string& text) {
    auto* block = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

// The page queries of a merge run, Pruvo's stand-in, the rest to the
// merge plug-in as loaded.
DriverSender MakeSender(DriverSender merge) {
    return [merge](ModuleCode code, ModuleCallBlock* block) -> int32_t {
        auto* args = static_cast<ModuleArgsRecord*>(block->args);
        auto* reply = static_cast<ModuleReplyRecord*>(block->record);
        const auto answer = [&](int16_t status) {
            block->result = 0;
            reply->status = status;
            return int32_t{0};
        };
        if (code == kCodePruvo) {
            if (block->selector != 574) return answer(-1);
            const auto* item = static_cast<const UIDRef*>(args->param[0]);
            if (!gPrerendered.frames.count({item->GetDataBase(), item->GetUID()})) return answer(1);
            if (auto** path = static_cast<char**>(args->param[1])) *path = CopyText(gPrerendered.file);
            if (auto* rects = static_cast<OptimizerRectList*>(args->param[2]))
                rects->insert(rects->end(), gPrerendered.rects.begin(), gPrerendered.rects.end());
            return answer(0);
        }
        switch (block->selector) {
            case 543: {  // each page its record's document of one page
                const int32_t record = gBatchFirstRecord + args->num[0];
                *static_cast<int32_t*>(args->param[1]) = record - 1;
                *static_cast<int32_t*>(args->param[2]) = 1;
                *static_cast<int32_t*>(args->param[3]) = *static_cast<int32_t*>(args->param[4]) = record;
                return answer(0);
            }
            case 547: return answer(-1);  // no copies box, no page file name
            case 575: return answer(-1);  // the pictures are placed files
            case 587:
                *static_cast<int16_t*>(args->param[1]) = 0;
                return answer(0);
            default: return merge(code, block);
        }
    };
}

long ResidentKB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

struct RunFigures {
    double seconds = 0;
    int objects = 0;
    uint64_t objectBytes = 0, ppmlBytes = 0, fontBytes = 0;
    long residentAt100 = 0, residentAtEnd = 0;
};

void SetJobPrefs(bool reuse, const fs::path& folder) {
    DriverPrefsBlock& p = DriverPrefs();
    SetDefaultDriverPrefs(p);
    SetPrefsInt(p, pf::kDelivery, 1);         // the file stays where it is written
    SetPrefsInt(p, pf::kDataMode, 1);         // external data
    SetPrefsByte(p, pf::kContainer, 0);
    SetPrefsByte(p, pf::kBackupCopy, 0);
    SetPrefsByte(p, pf::kPrerender, 0);       // the pass ran before (or not at all)
    SetPrefsByte(p, pf::kAdvancedOptions, reuse ? 1 : 0);  // "Print Optimization"
    SetPrefsByte(p, 3222, reuse ? 1 : 0);     // static runs
    SetPrefsByte(p, 3223, reuse ? 1 : 0);     // reuse across positions
    SetPrefsInt(p, pf::kPageWidth, 612 * 65536);
    SetPrefsInt(p, pf::kPageHeight, 792 * 65536);
    Work().jobFolder = folder.string() + "/";
}

// The bytes of the font resources an object file carries.
uint64_t FontResourceBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    uint64_t bytes = 0;
    for (std::size_t at = text.find("%%BeginResource: font"); at != std::string::npos;
         at = text.find("%%BeginResource: font", at)) {
        const std::size_t end = text.find("%%EndResource", at);
        if (end == std::string::npos) break;
        bytes += end - at;
        at = end;
    }
    return bytes;
}

bool RunJob(const UIDRef& doc, int pages, int batch, bool reuse, const fs::path& folder, RunFigures* out) {
    fs::create_directories(folder);
    ResetJobWork();
    Driver().job.record = DriverJobRecord{};
    Driver().job.record.targetDocument = doc;
    Driver().job.record.firstRecord = 1;
    Driver().job.record.endRecord = pages + 1;
    Driver().job.record.automated = 1;
    Driver().job.record.driverCode = kDriverBuild.moduleCode;
    Driver().job.cancel = 0;
    CopyCStrToPStr(Work().jobName, reuse ? "Reused" : "Plain");
    Work().pagesPerPageSet = 1;
    Work().boundsWidth = 612 * 65536;
    Work().boundsHeight = 792 * 65536;
    SetJobPrefs(reuse, folder);
    StartPPMLJob();
    if (Driver().job.cancel) {
        std::fprintf(stderr, "the job did not start\n");
        return false;
    }
    const auto start = Clock::now();
    for (int first = 0; first < pages && !Driver().job.cancel; first += batch) {
        const int count = std::min(batch, pages - first);
        gBatchFirstRecord = first + 1;
        PageWalk& walk = GetPageWalk();
        walk.omittedPages = static_cast<int32_t*>(NewPtr(static_cast<uint32_t>(4 * count)));
        walk.omittedFlags = static_cast<int32_t*>(NewPtr(static_cast<uint32_t>(4 * count)));
        for (int i = 0; i < count; ++i) {
            walk.omittedPages[i] = i;
            walk.omittedFlags[i] = 0;
        }
        ProcessPPMLPages();
        ReleaseOmittedPageLists();
        if (first < 100 && first + count >= 100) out->residentAt100 = ResidentKB();
    }
    if (Driver().job.cancel) {
        std::fprintf(stderr, "the page step failed: %s\n", GetPPMLJob().step.job.errorText.c_str());
        return false;
    }
    Work().firstRecord = pages + 1;
    FinishPPMLJobFile();
    out->seconds = std::chrono::duration<double>(Clock::now() - start).count();
    out->residentAtEnd = ResidentKB();
    if (Work().failure != 0) {
        std::fprintf(stderr, "the file failed: %s\n", GetPPMLJob().step.job.errorText.c_str());
        return false;
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".ppml") out->ppmlBytes += entry.file_size();
        else if (extension == ".eps") {
            out->objectBytes += entry.file_size();
            ++out->objects;
            out->fontBytes += FontResourceBytes(entry.path());
        }
    }
    // The pictures themselves are delivered with their objects.
    EndPPMLJobSteps();
    return true;
}

// Pruvo's file: the template page's background exported once, with the
// rectangles of its frames on the pasteboard.
bool MakePrerenderedFile(const UIDRef& plain, const fs::path& folder) {
    UIDList items(plain.GetDataBase());
    CollectPageItems(plain, 0, &items);
    UIDList background(plain.GetDataBase());
    for (int32_t i = 0; i < 20 && i < items.Length(); ++i) {
        CollectItemTreeOnce(items.GetRef(i), &background);
        const PPMLRect r = GetItemBoundsOnPasteboard(items.GetRef(i));
        gPrerendered.rects.push_back(OptimizerRect{r.left, r.top, r.right, r.bottom});
    }
    gPrerendered.file = (folder / "vdp_Bench_0001.eps").string();
    std::string error;
    if (ExportItemsWithHost(plain, 0, background, false, gPrerendered.file, &error) != 0) {
        std::fprintf(stderr, "the background could not be exported: %s\n", error.c_str());
        return false;
    }
    return true;
}

// A working copy of `copyPages` pages, with the background or with Pruvo's
// frame in its place (entered as the stand-in's).
bool OpenWorkingCopies(int copyPages, const fs::path& pictures, UIDRef* plain, UIDRef* prerendered) {
    if (!bench::OpenFixturePage(Document(copyPages, false, pictures), "", plain) ||
        !bench::OpenFixturePage(Document(copyPages, true, pictures), "", prerendered))
        return false;
    for (int n = 0; n < copyPages; ++n) {
        UIDList items(prerendered->GetDataBase());
        CollectPageItems(*prerendered, n, &items);
        if (items.Length() > 0) gPrerendered.frames.insert({prerendered->GetDataBase(), items[0]});
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1000;
    if (argc > 2) gFont = argv[2];
    const int copyPages = argc > 3 ? std::clamp(std::atoi(argv[3]), kBatch, pages) : 100;
    auto home = bench::MakeBenchHome("bench-ppml-output");
    if (!home) return 1;
    host::HostOptions options;
    options.plugInFolder = CORVANE_PLUGIN_DIR;
    options.only = std::vector<std::string>{"Corvane"};
    options.linkedPlugIns.emplace_back("CorvanePPML", GetPlugIn());
    auto session = host::HostSession::Start(options);
    if (!session) return 1;
    session->RunStartup();

    const fs::path pictures = *home / "pictures";
    fs::create_directories(pictures);
    for (int i = 0; i < kPictures; ++i)
        fs::copy_file(fs::path(CORVANE_SOURCE_DIR) / "host/output/tests/fixtures/picture.jpg",
                      pictures / ("picture" + std::to_string(i) + ".jpg"));
    UIDRef plain, prerendered, bigPlain, bigPrerendered;
    if (!OpenWorkingCopies(kBatch, pictures, &plain, &prerendered) ||
        !OpenWorkingCopies(copyPages, pictures, &bigPlain, &bigPrerendered))
        return 1;
    if (!MakePrerenderedFile(plain, *home)) return 1;
    GetDriverSender() = MakeSender(GetDriverSender());

    RunFigures without, with, bigWithout, bigWith;
    if (!RunJob(plain, pages, kBatch, false, *home / "plain", &without) ||
        !RunJob(prerendered, pages, kBatch, true, *home / "reused", &with) ||
        !RunJob(bigPlain, pages, copyPages, false, *home / "plain-big", &bigWithout) ||
        !RunJob(bigPrerendered, pages, copyPages, true, *home / "reused-big", &bigWith))
        return 1;
    const auto print = [&](const char* what, const RunFigures& r) {
        std::printf("%s: %.1f pages/s, %d objects exported, PPML %llu bytes + objects %llu bytes (fonts %llu) = "
                    "%llu bytes; resident %ld KB after 100 pages, %ld KB after %d (%.2fx)\n",
                    what, pages / r.seconds, r.objects, static_cast<unsigned long long>(r.ppmlBytes),
                    static_cast<unsigned long long>(r.objectBytes), static_cast<unsigned long long>(r.fontBytes),
                    static_cast<unsigned long long>(r.ppmlBytes + r.objectBytes), r.residentAt100, r.residentAtEnd,
                    pages, r.residentAt100 > 0 ? double(r.residentAtEnd) / r.residentAt100 : 0.0);
    };
    std::printf("%d merged pages, external data, no container, text in %s\n", pages, gFont.c_str());
    std::printf("working copy of %d pages:\n", kBatch);
    print("without reuse", without);
    print("with reuse", with);
    std::printf("output with reuse: %.1f %% of the output without (aim: at most 30 %%)\n",
                100.0 * double(with.ppmlBytes + with.objectBytes) / double(without.ppmlBytes + without.objectBytes));
    std::printf("working copy of %d pages:\n", copyPages);
    print("without reuse", bigWithout);
    print("with reuse", bigWith);
    std::printf("(the PDF driver's whole job, for comparison: bench_whole_job)\n");
    session->RunShutdown();
    session.reset();
    std::error_code ec;
    if (!std::getenv("BENCH_KEEP")) fs::remove_all(*home, ec);
    return 0;
}
