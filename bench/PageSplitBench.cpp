// The cost of one file of output kind 5 (one file per page set): a job's
// PDF of N one-page records is opened once and 100 single-page files,
// spread over the whole job, are copied out of it, the way the driver's
// finishing splits a job.
//
//   bench_page_split [pages...]     default: 1000 10000
//
// Prints, for each job size, the time to open the job's file and the mean
// time a file.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PdfPort.h"
#include "PdfPostDocument.h"
#include "PdfWriter.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

bool WriteJob(const std::string& path, int pages) {
    std::string error;
    host::pdf::WriterOptions options;
    auto writer = host::pdf::PdfWriter::OpenFile(path, options, &error);
    if (!writer) return false;
    const PMRect page(0, 0, 420, 595);
    for (int i = 0; i < pages; ++i) {
        writer->BeginPage(host::pdf::PageBoxes{page, page, page, page});
        host::pdf::PdfPort port(*writer);
        port.MoveTo(PMPoint(20, 20));
        port.LineTo(PMPoint(200 + i % 100, 20));
        port.LineTo(PMPoint(200, 300));
        port.ClosePath();
        const PortColor fill = PortColor::CMYK(0.1 * (i % 10), 0, 0, 0);
        port.PaintPath(&fill, nullptr, nullptr);
        writer->EndPage();
    }
    return writer->Close(&error);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::max(100, std::atoi(argv[i])));
    if (sizes.empty()) sizes = {1000, 10000};
    const fs::path folder = fs::temp_directory_path() / ("corvane-pagesplit-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (int pages : sizes) {
        const std::string job = (folder / "job.pdf").string();
        if (!WriteJob(job, pages)) return 1;
        const auto start = Clock::now();
        std::string error;
        auto source = pdfpost::PdfPostDocument::Open(job, error);
        if (!source) return 1;
        const double open = std::chrono::duration<double>(Clock::now() - start).count();
        const auto split = Clock::now();
        constexpr int kFiles = 100;
        for (int f = 0; f < kFiles; ++f) {
            auto doc = source->ExtractPages({1 + f * (pages / kFiles)}, error);
            if (!doc || !doc->SetProducer("Corvane Pro", error) ||
                !doc->Write((folder / ("file" + std::to_string(f) + ".pdf")).string(), error)) {
                std::fprintf(stderr, "file %d: %s\n", f, error.c_str());
                return 1;
            }
        }
        const double each = std::chrono::duration<double>(Clock::now() - split).count() / kFiles;
        std::printf("%6d pages: opened in %7.1f ms, %6.2f ms a file of %ju bytes\n", pages, open * 1000, each * 1000,
                    std::uintmax_t(fs::file_size(folder / "file1.pdf")));
    }
    fs::remove_all(folder);
    return 0;
}
