// The cost of one file of output kind 5 (one file per page set): a job's
// PDF/VT file of N one-page records is opened once and 101 single-page
// files, the records from the middle of the job on, are copied out of it
// with their document parts, one after the other, the way the driver's
// finishing splits a job.
//
//   bench_page_split [pages...]     default: 1000 10000
//
// Prints, for each job size, the time to open the job's file (and count its
// pages), to write the first file, and the mean time of each file after it.
#include <fcntl.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PdfPostDocument.h"
#include "PdfVtJob.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The processor time of this process: a file's cost without the waits of
// its sync, which a busy disk makes vary many times over.
double CpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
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
        if (!hosttest::WritePdfVtJob(job, pages, 1)) return 1;
        // The job's file is on disk before the clock starts: each split file
        // is synced as it is written, and the first sync would otherwise
        // flush the job's file with it.
        if (const int fd = ::open(job.c_str(), O_RDONLY); fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        const auto start = Clock::now();
        std::string error;
        auto source = pdfpost::PdfPostDocument::Open(job, error);
        // The finishing counts the pages before it splits: the page list is
        // read once, with the file.
        if (!source || source->PageCount() != pages) return 1;
        const double open = std::chrono::duration<double>(Clock::now() - start).count();
        // The first file also reads what the job's parts share (the part
        // tree's root, the object streams it touches): timed apart.
        constexpr int kFiles = 101;
        double first = 0, firstCpu = 0;
        auto split = Clock::now();
        double cpu = CpuSeconds();
        for (int f = 0; f < kFiles; ++f) {
            auto doc = source->ExtractPages({pages / 2 + f}, error);
            if (!doc || !doc->SetProducer("Corvane Pro", error) ||
                !doc->Write((folder / ("file" + std::to_string(f) + ".pdf")).string(), error)) {
                std::fprintf(stderr, "file %d: %s\n", f, error.c_str());
                return 1;
            }
            if (f == 0) {
                first = std::chrono::duration<double>(Clock::now() - split).count();
                firstCpu = CpuSeconds() - cpu;
                split = Clock::now();
                cpu = CpuSeconds();
            }
        }
        const double each = std::chrono::duration<double>(Clock::now() - split).count() / (kFiles - 1);
        const double eachCpu = (CpuSeconds() - cpu) / (kFiles - 1);
        std::printf("%6d pages: opened in %6.1f ms; the first file %6.2f ms (%5.2f ms CPU), then %5.2f ms a file "
                    "(%5.2f ms CPU) of %ju bytes\n",
                    pages, open * 1000, first * 1000, firstCpu * 1000, each * 1000, eachCpu * 1000,
                    std::uintmax_t(fs::file_size(folder / "file1.pdf")));
    }
    fs::remove_all(folder);
    return 0;
}
