// The whole job as the demo runs it, in two parts.
//
// The price list: the bundled price-list document over a generated data
// file (the example's fields, its four pictures in turn), merged into one
// PDF through the PDF driver by bin/corvane-demo in a run folder of its
// own. Prints, for each size, records per second to PDF, the peak resident
// memory of the run and the cost of a record against the bare writer's
// page: the example's page with a picture placed, its tags as text, written
// by the host's PDF writer in this process from one writer warmed up first,
// so that neither the first pages' fonts and pictures nor fresh memory
// count in it. The bare page is timed once and serves every size.
//
// The formats: a generated one-page job (a static background of 20 frames
// and a 1 MB JPEG, five variable text frames and one variable picture from
// ten files) at 100 records and at the largest size, to PDF, to PPML
// (external data in a container) with reuse (pre-rendering, "Print
// Optimization" and reuse across positions on) and without (all off), and
// to optimised PostScript in a file with the image cache and pre-rendering
// on and with both off. Prints pages per second, the bytes written and the
// peak memory of each run, and the figures against the aims: the output
// with reuse at most 30 % of the output without, the PostScript with the
// image cache growing by less than 2 KB a further page, the memory of the
// largest run within 20 % of the run of 100.
//
//   bench_whole_job [records ...]      default: 1000 10000
//   bench_whole_job --formats [records]  the formats only (default 1000)
//
// BENCH_DEMO=path runs another build's corvane-demo (for paired runs of a
// change against the code before it); with BENCH_KEEP set the run folders
// are kept, and named.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "BenchJpeg.h"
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
    uint64_t bytes = 0;  // of the files the run lists as written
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

// The run's account of itself: its time, speed and memory, the pages of its
// closing line and the bytes of the files it lists. False when it failed.
bool ReadJobEnd(const std::string& output, int code, JobFigures* f) {
    const auto at = output.find("Job ended after ");
    if (code != 0 || at == std::string::npos ||
        std::sscanf(output.c_str() + at, "Job ended after %lf s (%lf records/s written), peak resident %ld KB",
                    &f->seconds, &f->recordsPerSecond, &f->peakKB) != 3)
        return false;
    const auto written = output.find(" written to ");
    if (written != std::string::npos) f->pages = std::atoi(output.c_str() + written + 12);
    for (const char* head : {"PDF: ", "PPML: ", "PostScript: "}) {
        for (std::size_t p = output.find(std::string("\n") + head); p != std::string::npos;
             p = output.find(std::string("\n") + head, p + 1)) {
            const std::size_t from = p + 1 + std::strlen(head);
            std::error_code ec;
            const auto size = fs::file_size(output.substr(from, output.find('\n', from) - from), ec);
            if (!ec) f->bytes += size;
        }
    }
    return true;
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
    if (!ReadJobEnd(output, code, &f)) {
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

int RunPriceList(const fs::path& folder, const std::vector<int>& counts) {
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
    return result;
}

// The generated one-page job of the format runs, in `folder`: its layout,
// record definition, pictures and one job description a variant.
struct FormatVariant {
    const char* label;
    const char* kind;
    const char* output;    // the description's further output settings
    const char* settings;  // a folder of preferences files, or null
};

const FormatVariant kVariants[] = {
    {"PDF", "pdf", "", nullptr},
    {"PPML with reuse", "ppml", ", \"container\": true, \"prerender\": true", "reuse"},
    {"PPML without reuse", "ppml", ", \"container\": true, \"prerender\": false", "no-reuse"},
    {"PostScript, cache and pre-render", "ops", ", \"imageCache\": true, \"prerender\": true", nullptr},
    {"PostScript, neither", "ops", ", \"imageCache\": false, \"prerender\": false", nullptr},
};

std::string JobFileName(const FormatVariant& v) { return "job-" + std::to_string(&v - kVariants) + ".json"; }

bool WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string TextFrame(int top, const std::string& text) {
    return R"({"type": "frame", "content": "text", "bounds": [36, )" + std::to_string(top) + ", 384, " +
           std::to_string(top + 26) + R"(], "text": {"paragraphs": [{"style": "Body", "runs": [{"text": ")" + text +
           R"("}]}]}})";
}

bool MakeFormatJob(const fs::path& folder) {
    fs::create_directories(folder / "pictures");
    if (!bench::WriteNoiseJpeg(folder / "background.jpg", 1025)) return false;
    for (int i = 0; i < 10; ++i)
        if (!bench::WriteNoiseJpeg(folder / "pictures" / ("p" + std::to_string(i) + ".jpg"), 120, 100 + i))
            return false;
    std::string items;
    // The static background: the picture, then 20 frames over it.
    items += R"({"type": "frame", "content": "graphic", "bounds": [0, 0, 420, 595], "items": [{"type": "image",
      "bounds": [0, 0, 420, 595], "file": ")" + (folder / "background.jpg").string() + "\"}]}";
    for (int i = 0; i < 20; ++i) {
        const int x = 20 + (i % 5) * 76, y = 400 + (i / 5) * 44;
        items += R"(, {"type": "frame", "bounds": [)" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                 std::to_string(x + 60) + ", " + std::to_string(y + 30) + R"(], "fill": "Tint", "stroke": "Black",
          "strokeWeight": 0.5})";
    }
    const char* const fields[] = {"Name", "Street", "City", "Offer", "Code"};
    for (int i = 0; i < 5; ++i) items += ", " + TextFrame(36 + i * 34, std::string("<!$1;") + fields[i] + ":" + fields[i] + ">");
    // The picture: a graphic frame under its tag frame, which the merge
    // knows by its marker text and its 10-point magenta stroke inside (without
    // the stroke its tag would be merged as text, the file's name).
    items += R"(, {"type": "frame", "content": "graphic", "bounds": [240, 220, 384, 364]},
      {"type": "frame", "content": "text", "bounds": [240, 220, 384, 364],
       "stroke": "C=0 M=100 Y=0 K=0", "strokeWeight": 10, "strokeAlignment": "inside",
       "text": {"paragraphs": [{"style": "Body", "runs": [{"text": "_KVTTAGGEDTEXT_ <BT><!$1;Picture:picture></BT>"}]}]}})";
    const std::string document = R"({"format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 420, "height": 595, "pagesPerSpread": 1},
  "swatches": [{"name": "Tint", "cmyk": [10, 0, 40, 0], "tint": 100},
               {"name": "C=0 M=100 Y=0 K=0", "cmyk": [0, 100, 0, 0], "tint": 100}],
  "layers": [{"name": "Layer 1"}],
  "paragraphStyles": [{"name": "Body", "font": "Nimbus Sans", "pointSize": 14, "leading": 17}],
  "spreads": [{"pages": [{"size": [420, 595]}], "items": [)" + items + "]}]}";
    std::string definition = R"("Default Definition" recordDefinition;

	BRENMOORJNT signature;
	"data.csv" databaseFullPath;
	7 maxFields;
	1:"key", 2:"name", 3:"street", 4:"city", 5:"offer", 6:"code", 7:"picture" fieldName;
	"key" keyField;
	1 dataType;
	1 fileType;
	3 osType;
	TRUE "\"" textQualifier;
	pictureSearch;
		TRUE enable;
		"pictures" searchPath;
)";
    const char* const columns[] = {"name", "street", "city", "offer", "code", "picture"};
    const char* const names[] = {"Name", "Street", "City", "Offer", "Code", "Picture"};
    for (int i = 0; i < 6; ++i)
        definition += std::string("\n\t\"") + names[i] + "\" extractionRecord;\n\t\t\"" + columns[i] + "\" field;\n";
    std::string data = "key,name,street,city,offer,code,picture\r\n";
    for (int r = 1; r <= 10; ++r) data += "k" + std::to_string(r) + ",N,S,C,O,D,p0.jpg\r\n";
    if (!WriteFile(folder / "document.json", document) || !WriteFile(folder / "bench.ddf", definition) ||
        !WriteFile(folder / "data.csv", data))
        return false;
    for (const FormatVariant& v : kVariants) {
        const std::string job = R"({"format": "corvane-job", "version": 1, "document": "document.json",
  "definition": "bench.ddf", "dataFile": "data.csv", "pictures": "pictures", "records": {"first": 1, "last": 10},
  "output": {"kind": ")" + std::string(v.kind) + R"(", "folder": "output", "name": "bench")" + v.output + R"(},
  "statusFile": {"path": "status.xml", "percentStep": 10}, "responseFile": {"path": "response.xml", "interval": 1},
  "jobLog": "job.log"})";
        if (!WriteFile(folder / JobFileName(v), job)) return false;
    }
    return true;
}

bool GenerateFormatData(const fs::path& file, int records) {
    std::ofstream out(file, std::ios::binary);
    out << "key,name,street,city,offer,code,picture\r\n";
    for (int r = 1; r <= records; ++r)
        out << "k" << r << ",Customer " << r << "," << r % 300 + 1 << " High Street,Town " << r % 97 << ",Offer "
            << r % 13 << " for you,CODE-" << r * 7919 % 100000 << ",p" << r % 10 << ".jpg\r\n";
    return static_cast<bool>(out);
}

// One run of the demo over `records` generated records; the bytes are the
// files it lists as written.
JobFigures RunFormat(const fs::path& folder, const fs::path& job, int records, const fs::path& settings,
                    const std::string& name) {
    JobFigures f;
    const fs::path data = folder / ("format-data-" + std::to_string(records) + ".csv");
    if (!fs::exists(data) && !GenerateFormatData(data, records)) return f;
    int code = -1;
    const fs::path run = folder / ("run-" + name + "-" + std::to_string(records));
    std::string command = "'" + demoPath + "' --no-progress --timeout 3600 --job '" + job.string() + "' --run '" +
                          run.string() + "' --data '" + data.string() + "' --last " + std::to_string(records);
    if (!settings.empty()) command += " --settings '" + settings.string() + "'";
    const std::string output = Capture(command, &code);
    if (!ReadJobEnd(output, code, &f)) {
        std::fprintf(stderr, "the %s job of %d records failed (exit %d):\n%s\n", name.c_str(), records, code,
                     output.c_str());
        return f;
    }
    // A thousand pages of PostScript take a gigabyte or more: each run's
    // files go once they are measured.
    std::error_code ec;
    if (!std::getenv("BENCH_KEEP")) fs::remove_all(run, ec);
    f.ok = f.bytes > 0;
    if (f.pages != records) std::fprintf(stderr, "WRONG: the %s job of %d records wrote %d pages\n", name.c_str(), records, f.pages);
    return f;
}

// The PPML driver's saved settings with "Print Optimization" and reuse
// across positions (check box 3) both `on` or both off, in a folder of
// their own: the preferences file a run of the driver wrote, changed at the
// two bytes the file keeps them in.
bool MakePPMLSettings(const fs::path& folder, const fs::path& job, const fs::path& into, bool on) {
    const fs::path run = folder / "run-settings";
    if (!fs::exists(run / "config")) {
        int code = -1;
        const std::string output = Capture("'" + demoPath + "' --no-progress --job '" + job.string() + "' --run '" +
                                               run.string() + "' --last 1",
                                           &code);
        if (code != 0) {
            std::fprintf(stderr, "the PPML driver's settings could not be made:\n%s\n", output.c_str());
            return false;
        }
    }
    std::ifstream in(run / "config" / "Brenmoor" / "Config" / "Corvane PPML Driver.prf", std::ios::binary);
    std::string prefs(std::istreambuf_iterator<char>(in), {});
    constexpr std::size_t kPrintOptimization = 2957, kReuseAcrossPositions = 3223;
    if (prefs.size() <= kReuseAcrossPositions) return false;
    prefs[kPrintOptimization] = prefs[kReuseAcrossPositions] = on ? 1 : 0;
    fs::create_directories(into);
    return WriteFile(into / "Corvane PPML Driver.prf", prefs);
}

int RunFormats(const fs::path& folder, int largest) {
    const fs::path job = folder / "format-job";
    if (!MakeFormatJob(job)) {
        std::fprintf(stderr, "the format job could not be made in %s\n", job.c_str());
        return 1;
    }
    std::error_code ec;
    std::printf("\nThe formats: a one-page job (20 static frames and a %.1f MB JPEG behind them, 5 variable text "
                "frames, a variable picture from 10 files)\n",
                double(fs::file_size(job / "background.jpg", ec)) / 1e6);
    if (!MakePPMLSettings(folder, job / JobFileName(kVariants[1]), folder / "reuse", true) ||
        !MakePPMLSettings(folder, job / JobFileName(kVariants[1]), folder / "no-reuse", false))
        return 1;
    const int sizes[2] = {std::min(100, largest), largest};
    std::map<std::string, JobFigures> small, large;
    int result = 0;
    std::printf("%-34s %8s %10s %14s %12s %10s\n", "output", "records", "pages/s", "bytes", "bytes/page", "peak KB");
    for (const FormatVariant& v : kVariants) {
        const fs::path description = job / JobFileName(v);
        const fs::path settings = v.settings ? folder / v.settings : fs::path();
        for (int records : sizes) {
            const JobFigures f =
                RunFormat(folder, description, records, settings, v.kind + std::to_string(&v - kVariants));
            if (!f.ok) {
                result = 1;
                continue;
            }
            (records == sizes[0] ? small : large)[v.label] = f;
            std::printf("%-34s %8d %10.1f %14llu %12.0f %10ld\n", v.label, records,
                        f.seconds > 0 ? f.pages / f.seconds : 0.0,
                        static_cast<unsigned long long>(f.bytes), double(f.bytes) / records, f.peakKB);
            std::fflush(stdout);
        }
    }
    const auto percent = [&](const char* with, const char* without) {
        if (!large.count(with) || !large.count(without) || large[without].bytes == 0) return;
        std::printf("%s: %.1f %% of %s (aim: at most 30 %%)\n", with,
                    100.0 * double(large[with].bytes) / double(large[without].bytes), without);
    };
    percent("PPML with reuse", "PPML without reuse");
    percent("PostScript, cache and pre-render", "PostScript, neither");
    for (const char* ps : {"PostScript, cache and pre-render", "PostScript, neither"})
        if (small.count(ps) && large.count(ps) && sizes[1] > sizes[0])
            std::printf("%s: %.0f bytes for each page past record %d (aim with the cache: under 2,048)\n", ps,
                        (double(large[ps].bytes) - double(small[ps].bytes)) / (sizes[1] - sizes[0]), sizes[0]);
    for (const FormatVariant& v : kVariants)
        if (small.count(v.label) && large.count(v.label) && small[v.label].peakKB > 0)
            std::printf("%s: peak memory at %d records %.2f x that at %d (aim: at most 1.20)\n", v.label, sizes[1],
                        double(large[v.label].peakKB) / small[v.label].peakKB, sizes[0]);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    bool formatsOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--formats") formatsOnly = true;
        else counts.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (counts.empty()) counts = formatsOnly ? std::vector<int>{1000} : std::vector<int>{1000, 10000};
    if (const char* demo = std::getenv("BENCH_DEMO")) demoPath = demo;
    char folderTemplate[] = "/tmp/corvane-wholejob-XXXXXX";
    if (!mkdtemp(folderTemplate)) return 1;
    const fs::path folder = folderTemplate;
    int result = 0;
    if (!formatsOnly) result = RunPriceList(folder, counts);
    if (RunFormats(folder, counts.front()) != 0) result = 1;
    std::error_code ec;
    if (std::getenv("BENCH_KEEP")) std::printf("the runs are kept in %s\n", folder.c_str());
    else fs::remove_all(folder, ec);
    return result;
}
