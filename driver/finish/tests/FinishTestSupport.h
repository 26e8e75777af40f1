// What the finishing tests share: the job engine's test host (the merge
// plug-in names the output files, 538), a recording printer backend, and
// helpers that set the PDF settings the finishing reads.
#pragma once

#include "JobTestSupport.h"
#include "PlatformTestPdf.h"
#include "PrinterBackend.h"

#include "ExportedPages.h"
#include "strings/PStrCopy.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/resource.h>

namespace finishtest {

namespace fs = std::filesystem;

// Records every job and its chunks; printers and the default are scripted.
struct RecordingPrinters final : osprint::PrinterBackend {
    struct Job {
        std::string printer, name;
        bool raw = false;
        std::vector<size_t> chunks;
        bool finished = false;
    };
    std::vector<std::string> printers;
    std::string defaultPrinter;  // empty: none
    int enumerationError = 0;
    std::vector<Job> jobs;

    int EnumeratePrinters(std::vector<std::string>& names) override {
        names = enumerationError ? std::vector<std::string>{} : printers;
        return enumerationError;
    }
    bool DefaultPrinter(std::string& name) override {
        name = defaultPrinter;
        return !defaultPrinter.empty();
    }
    struct RecordingJob final : osprint::RawPrintJob {
        RecordingPrinters* owner;
        size_t index;
        bool Write(const void*, size_t size) override {
            owner->jobs[index].chunks.push_back(size);
            return true;
        }
        bool Finish() override {
            owner->jobs[index].finished = true;
            return true;
        }
    };
    std::unique_ptr<osprint::RawPrintJob> StartJob(const std::string& printer, const std::string& name,
                                                  bool raw) override {
        if (std::find(printers.begin(), printers.end(), printer) == printers.end()) return nullptr;
        jobs.push_back(Job{printer, name, raw, {}, false});
        auto job = std::make_unique<RecordingJob>();
        job->owner = this;
        job->index = jobs.size() - 1;
        return job;
    }
};

// A destination that fills up after `bytes`: every file this process writes
// past that size fails with EFBIG, whoever runs the test (the superuser
// too). Undone when the guard ends.
class FullDestination {
public:
    explicit FullDestination(rlim_t bytes) {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDestination() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FullDestination(const FullDestination&) = delete;
    FullDestination& operator=(const FullDestination&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

// The files this process holds open: the PDF documents opened for
// post-processing hold their files until they are released.
inline size_t OpenFileCount() {
    size_t n = 0;
    for (auto& e : fs::directory_iterator("/proc/self/fd")) {
        (void)e;
        ++n;
    }
    return n;
}

class FinishTest : public jobtest::JobTest {
protected:
    RecordingPrinters printers;

    void SetUp() override {
        JobTest::SetUp();
        osprint::SetPrinterBackend(&printers);
        ResetExportedPages();
        JobWork& w = Work();
        w.jobFolder = (folder / "out").string() + "/";
        fs::create_directories(w.jobFolder);
        CopyCStrToPStr(w.jobName, "job");
        w.tempOutputPath = (folder / "temp.pdf").string();
        w.keepOutputFile = 1;
        w.fileRangeStart = 1;
        w.position = 11;
        Driver().job.record = Record();
        Settings().zip = 0;
        Apply();
    }
    void TearDown() override {
        osprint::SetPrinterBackend(nullptr);
        ResetExportedPages();
        JobTest::TearDown();
    }

    struct PdfSettings {
        uint8_t zip = 0, move = 0, postProcess = 0;
        int32_t delivery = 1;
        std::string folder = {}, printer = {};
        int32_t outputKind = 0;
    };
    PdfSettings& Settings() {
        static PdfSettings s;
        return s;
    }
    void Apply() {
        uint8_t* s = DriverPrefs().pdf.current;
        const PdfSettings& p = Settings();
        s[2614] = p.zip;
        s[4159] = p.move;
        s[4166] = p.postProcess;
        std::memcpy(s + 2616, &p.delivery, 4);
        s[2876] = static_cast<uint8_t>(p.printer.size());
        std::memcpy(s + 2877, p.printer.data(), p.printer.size());
        std::memset(s + 3132, 0, 1024);
        std::memcpy(s + 3132, p.folder.data(), p.folder.size());
        DriverPrefs().outputKind = p.outputKind;
        Work().keepOutputFile = (p.zip || p.move) ? 0 : 1;
    }
    void Set(PdfSettings p) {
        Settings() = p;
        Apply();
    }
    // The export wrote `pages` numbered pages into the temporary file.
    void Exported(int pages, std::vector<ExportedPageEntry> entries = {}, bool parts = false) {
        WriteNumberedPdf(Work().tempOutputPath, pages, false, parts);
        GetExportedPages().producedOutput = true;
        GetExportedPages().pages = std::move(entries);
    }
    std::string Out(const std::string& name) const { return Work().jobFolder + name; }
    static std::vector<std::string> Files(const std::string& dir) {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string Read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), {});
    }
};

}  // namespace finishtest
