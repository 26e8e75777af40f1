// The whole job as the demo runs it: the bundled price-list document over a
// generated data file (the example's fields, its four pictures in turn),
// merged into one PDF through the PDF driver by bin/corvane-demo in a run
// folder of its own. Prints, for each size, records per second to PDF, the
// peak resident memory of the run and the cost of a record against the
// bare writer's page: the example's page with a picture placed, its tags as
// text, written by the host's PDF writer in this process from one writer
// warmed up first, so that neither the first pages' fonts and pictures nor
// fresh memory count in it. The bare page is timed once and serves every
// size.
//
//   bench_whole_job [records ...]      default: 1000 10000
//
// BENCH_DEMO=path runs another build's corvane-demo (for paired runs of a
// change against the code before it).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "HostSession.h"
#include "ILayoutDescription.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "PdfPageExport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kExample = fs::path(CORVANE_SOURCE_DIR) / "examples" / "price-list";
std::string demoPath = std::string(CORVANE_BIN_DIR) + "/corvane-demo";

bool Generate(const fs::path& file, int records) {
    static const char* const kPictures[] = {"alder.jpg", "birch.png", "cedar.jpg", "maple.png"};
    std::ofstream out(file, std::ios::binary);
    out << "\xEF\xBB\xBF" << "key,name,description,city,price,picture\r\n";
    for (int r = 1; r <= records; ++r)
        out << "k" << r << ",Item " << r << ",\"Description of item " << r << ", in two parts\",Town " << r % 97
            << "," << (r % 500) + 1 << "." << (r % 100 < 10 ? "0" : "") << r % 100 << "," << kPictures[r % 4]
            << "\r\n";
    return static_cast<bool>(out);
}

struct JobFigures {
    bool ok = false;
    double seconds = 0, recordsPerSecond = 0;
    long peakKB = 0;
    int pages = 0;
};

std::string Capture(const std::string& command, int* exitCode) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = pclose(pipe);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

JobFigures RunJob(const fs::path& folder, int records) {
    JobFigures f;
    const fs::path data = folder / ("data-" + std::to_string(records) + ".csv");
    if (!Generate(data, records)) return f;
    int code = -1;
    const std::string output =
        Capture("'" + demoPath + "' --no-progress --timeout 3600 --run '" +
                    (folder / ("run-" + std::to_string(records))).string() + "' --data '" + data.string() +
                    "' --last " + std::to_string(records),
                &code);
    const auto at = output.find("Job ended after ");
    if (code != 0 || at == std::string::npos ||
        std::sscanf(output.c_str() + at, "Job ended after %lf s (%lf records/s written), peak resident %ld KB", &f.seconds,
                    &f.recordsPerSecond, &f.peakKB) != 3) {
        std::fprintf(stderr, "the job of %d records failed (exit %d):\n%s\n", records, code, output.c_str());
        return f;
    }
    const auto pdf = output.find("PDF: ");
    if (pdf != std::string::npos) {
        const std::string path = output.substr(pdf + 5, output.find('\n', pdf) - pdf - 5);
        int qpdfCode = -1;
        f.pages = std::atoi(Capture("qpdf --show-npages '" + path + "'", &qpdfCode).c_str());
    }
    f.ok = true;
    if (f.pages != records) std::fprintf(stderr, "WRONG: the job of %d records wrote %d pages\n", records, f.pages);
    return f;
}

struct BarePage {
    double seconds = 0;        // a page, warm
    double faultsPerPage = 0;  // minor page faults of the timed pages
};

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The example's page written by the bare writer: `warm` pages first, then
// `pages` timed, all by the same writer.
BarePage BareWriter(int warm, int pages) {
    BarePage bare;
    const std::optional<fs::path> home = bench::MakeBenchHome("corvane-wholejob-bare");
    if (!home) return bare;
    {
        auto session = host::HostSession::Start(bench::BenchHostOptions(*home));
        if (!session) return bare;
        session->RunStartup();
        std::ifstream in(kExample / "document.json");
        std::string json(std::istreambuf_iterator<char>(in), {});
        const std::string frame = "\"content\": \"graphic\", \"bounds\": [36, 230, 236, 380]";
        const auto at = json.find(frame);
        if (at == std::string::npos) return bare;
        json.insert(at + frame.size(), ", \"items\": [{\"type\": \"image\", \"bounds\": [36, 230, 92, 272], \"file\": \"" +
                                           (kExample / "pictures" / "cedar.jpg").string() + "\"}]");
        InterfacePtr<ILayoutDescription> descriptions(GetExecutionContextSession(), IID_ILAYOUTDESCRIPTION);
        UIDRef doc;
        if (descriptions->OpenDescriptionText(json, &doc) != 0) {
            std::fprintf(stderr, "%s\n", descriptions->GetLastErrorMessage().GetUTF8String().c_str());
            return bare;
        }
        IDataBase* db = doc.GetDataBase();
        const UID page = host::layout::DocumentPages(db).front();
        std::string error;
        auto writer = host::pdf::PdfWriter::OpenFile((*home / "bare.pdf").string(), host::pdf::WriterOptions(), &error);
        if (!writer) return bare;
        std::vector<std::string> warnings;
        for (int i = 0; i < warm; ++i) host::pdf::ExportPage(*writer, db, page, PDFExportSettings(), &warnings);
        const long faults = MinorFaults();
        const auto start = Clock::now();
        for (int i = 0; i < pages; ++i) host::pdf::ExportPage(*writer, db, page, PDFExportSettings(), &warnings);
        bare.seconds = std::chrono::duration<double>(Clock::now() - start).count() / pages;
        bare.faultsPerPage = double(MinorFaults() - faults) / pages;
        if (!writer->Close(&error)) bare.seconds = 0;
        writer.reset();
        session->RunShutdown();
    }
    fs::remove_all(*home);
    return bare;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty()) counts = {1000, 10000};
    if (const char* demo = std::getenv("BENCH_DEMO")) demoPath = demo;
    char folderTemplate[] = "/tmp/corvane-wholejob-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const fs::path folder = folderTemplate;
    std::printf("The price-list job (1 page a record, 6 links and a picture) as %s runs it\n", demoPath.c_str());
    const BarePage bare = BareWriter(200, 2000);
    if (bare.seconds <= 0) {
        std::fprintf(stderr, "the bare writer's page could not be written\n");
        return 1;
    }
    std::printf("bare writer, warm: %.1f pages/s (%.3f ms a page), %.2f minor page faults a page\n", 1 / bare.seconds,
                1000 * bare.seconds, bare.faultsPerPage);
    int result = 0;
    std::vector<JobFigures> runs;
    for (int records : counts) {
        const JobFigures f = RunJob(folder, records);
        runs.push_back(f);
        if (!f.ok) {
            result = 1;
            continue;
        }
        const double jobMs = 1000.0 / f.recordsPerSecond;
        std::printf("%6d records: %8.1f records/s to PDF (%.3f ms a record), peak resident %ld KB; "
                    "a record costs %.1f x the warm bare page\n",
                    records, f.recordsPerSecond, jobMs, f.peakKB, jobMs / (1000 * bare.seconds));
        std::fflush(stdout);
    }
    if (runs.size() >= 2 && runs.front().ok && runs.back().ok && runs.front().peakKB > 0)
        std::printf("peak resident at %d records is %.2f x that at %d\n", counts.back(),
                    double(runs.back().peakKB) / runs.front().peakKB, counts.front());
    std::error_code ec;
    fs::remove_all(folder, ec);
    return result;
}
