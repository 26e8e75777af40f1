// Speed and memory of PDF output: N pages of one page of composed text
// (about 300 words in two fonts), a filled and stroked frame and a placed
// JPEG, rendered from the document into the streaming writer. The writer
// writes kWarmPages of them first, untimed, so that the timed pages are the
// warm writer's (the fonts loaded, the picture written, the buffers grown);
// the minor page faults of the timed pages are counted too.
//
//   bench_pdf_writer [pages ...]      default: 100 10000
//
// Each page count runs in a process of its own, so each peak resident size
// is that run's. Every run checks its own output: each font embedded once
// (as a subset), the picture written once.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GlobalErrorCode.h"
#include "BenchHome.h"
#include "HostSession.h"
#include "ILayoutDescription.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "PdfFontSet.h"
#include "PdfImageSet.h"
#include "PdfPageExport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWarmPages = 50;

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

long PeakKB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Counts `needle` in the file, reading it in pieces.
int CountInFile(const fs::path& file, const std::string& needle) {
    std::ifstream in(file, std::ios::binary);
    std::string carry, chunk(1 << 20, '\0');
    int count = 0;
    while (in.read(chunk.data(), std::streamsize(chunk.size())) || in.gcount() > 0) {
        std::string text = carry + chunk.substr(0, std::size_t(in.gcount()));
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
        carry = text.size() >= needle.size() ? text.substr(text.size() - needle.size() + 1) : text;
    }
    return count;
}

int Run(int pages) {
    const std::optional<fs::path> home = bench::MakeBenchHome("corvane-pdfbench");
    if (!home) return 1;
    const fs::path folder = *home;
    host::HostOptions options = bench::BenchHostOptions(folder);
    auto session = host::HostSession::Start(options);
    if (!session) return 1;
    session->RunStartup();

    std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/host/output/tests/fixtures/story-page.json");
    UIDRef doc;
    if (!bench::OpenFixturePage(std::string(std::istreambuf_iterator<char>(in), {}),
                                CORVANE_SOURCE_DIR "/host/output/tests/fixtures", &doc))
        return 1;
    IDataBase* db = doc.GetDataBase();
    const UID page = host::layout::DocumentPages(db).front();

    const fs::path pdf = folder / "bench.pdf";
    std::string error;
    auto writer = host::pdf::PdfWriter::OpenFile(pdf.string(), host::pdf::WriterOptions(), &error);
    if (!writer) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const long before = PeakKB();
    std::vector<std::string> warnings;
    for (int i = 0; i < kWarmPages; ++i) host::pdf::ExportPage(*writer, db, page, PDFExportSettings(), &warnings);
    const long faultsBefore = MinorFaults();
    const auto start = Clock::now();
    for (int i = 0; i < pages; ++i) host::pdf::ExportPage(*writer, db, page, PDFExportSettings(), &warnings);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double faultsPerPage = double(MinorFaults() - faultsBefore) / pages;
    const int fonts = writer->Fonts().Count(), images = writer->Images().Count();
    const int32_t deflateStates = writer->DeflateStatesMade();
    if (!writer->Close(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const long peak = PeakKB();

    // The output's own evidence: fonts and picture once each.
    const int fontFiles = CountInFile(pdf, "/FontFile2") + CountInFile(pdf, "/FontFile3");
    const int imageObjects = CountInFile(pdf, "/Subtype /Image");
    const int subsets = CountInFile(pdf, "/FontName /");
    const bool ok = fonts == 2 && images == 1 && fontFiles == 2 && imageObjects == 1 && subsets == 2 &&
                    warnings.empty();
    std::printf("%6d pages (after %d warm): %8.1f pages/s (%.3f ms a page), %.2f minor faults a page, "
                "%d deflate state(s); peak %7ld KB (%ld KB before the pages), file %.1f MB; "
                "fonts embedded %d, image objects %d: %s\n",
                pages, kWarmPages, pages / seconds, 1000 * seconds / pages, faultsPerPage, deflateStates, peak, before,
                double(fs::file_size(pdf)) / (1 << 20), fontFiles, imageObjects, ok ? "ok" : "WRONG");
    writer.reset();
    session->RunShutdown();
    fs::remove_all(folder);
    return ok ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty()) counts = {100, 10000};
    int result = 0;
    for (int pages : counts) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const int code = Run(pages);
            std::fflush(stdout);
            std::fflush(stderr);
            _exit(code);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result = 1;
    }
    return result;
}
