// corvane-demo: runs a bundled example job the way an automation client
// does, and says where its output went.
//
//   corvane-demo [--job FILE] [--run DIR] [--plugins DIR] [--data FILE]
//                [--last N] [--no-progress] [--cancel-at PERCENT]
//                [--timeout SECONDS] [--from-menu UI-SCRIPT]
//                [--cut-data-at PERCENT]
//
// The run folder (default: "run/<example>" in the build folder) is the
// session's home and settings base, so the user's own folders are never
// touched; it is emptied first (only when it is a run folder of ours). The
// job is prepared there (definition, document with its tags converted,
// saved), the plug-ins are started, and the job goes over the module bus:
// the job log (1204), the data file (1209), the merge session with the
// status and response files (508), the record range (506), the PDF driver's
// output folder and optimisation (1245, no pre-rendering),
// the start of the PDF job (1246). The idle tasks then run (on a clock that
// jumps to the next task, so the job runs as fast as it can) until the
// driver reports that it stopped (307).
//
// With --from-menu the job is the interactive one instead: the PDF output is
// chosen from the merge plug-in's menu and the driver's dialogs are answered
// by the UI script; the record range, status and response files of the job
// description then play no part.
//
// With --cut-data-at the job merges a copy of its data file made in the run
// folder, and once the status file reports the percentage that copy is cut
// to half its length in place, as another program changing the file under
// the running job would.
//
// Exit status: 0 when the PDF was written; 3 when the job was cancelled; 1
// for any other failure, with the job log's last lines; 2 for bad usage.
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AutomatedJob.h"
#include "BusClient.h"
#include "HostSession.h"
#include "IDFile.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IApplication.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "JobDescription.h"
#include "JobPreparation.h"
#include "JobWatch.h"
#include "PMString.h"
#include "PersistUtils.h"
#include "ProgressEcho.h"
#include "ProgressPrinter.h"
#include "UIDriver.h"
#include "bus/ModuleCodes.h"

#ifndef CORVANE_EXAMPLES_DIR
#define CORVANE_EXAMPLES_DIR ""
#endif

namespace {

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

constexpr const char* kRunMarker = ".corvane-run";
// The merge plug-in's menu item of the PDF output.
constexpr ActionID kPdfOutputAction{0x1B9D31};

struct Options {
    fs::path job, run, plugins, data;
    std::optional<int32_t> last;
    bool progress = true;
    int32_t cancelAtPercent = -1;
    int32_t cutDataAtPercent = -1;
    double timeoutSeconds = 600;
    fs::path menuScript;  // set: the job is chosen from the menu instead
};

fs::path ExecutableFolder() {
    std::error_code ec;
    auto self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

void Usage() {
    std::fprintf(stderr,
                 "usage: corvane-demo [--job FILE] [--run DIR] [--plugins DIR] [--data FILE] [--last N]\n"
                 "                    [--no-progress] [--cancel-at PERCENT] [--timeout SECONDS]\n"
                 "  --job FILE          the job description (default: the bundled price-list example)\n"
                 "  --run DIR           the run folder (default: run/<example> in the build folder)\n"
                 "  --plugins DIR       the plug-ins folder (default: Plug-Ins beside this program)\n"
                 "  --data FILE         merge this data file instead of the example's\n"
                 "  --last N            the last record (the first stays the job's)\n"
                 "  --no-progress       do not echo the progress windows\n"
                 "  --cancel-at PERCENT put a cancel into the response file once the status file\n"
                 "                      reports this percentage\n"
                 "  --timeout SECONDS   give up after this long (default 600)\n"
                 "  --cut-data-at PERCENT merge a copy of the data file and cut it to half its length\n"
                 "                      once the status file reports this percentage\n"
                 "  --from-menu SCRIPT  choose the PDF output from the merge plug-in's menu, as a user does,\n"
                 "                      and answer its dialogs from the UI script SCRIPT (\"@RUN@\" in it\n"
                 "                      stands for the run folder)\n");
}

bool ParseInt(const char* text, int32_t low, int32_t high, int32_t* out) {
    const char* end = text + std::strlen(text);
    int32_t value = 0;
    auto [stop, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || stop != end || value < low || value > high) return false;
    *out = value;
    return true;
}

bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        int32_t number = 0;
        if (arg == "--job" && hasValue) o->job = argv[++i];
        else if (arg == "--run" && hasValue) o->run = argv[++i];
        else if (arg == "--plugins" && hasValue) o->plugins = argv[++i];
        else if (arg == "--data" && hasValue) o->data = argv[++i];
        else if (arg == "--last" && hasValue && ParseInt(argv[++i], 1, 100000000, &number)) o->last = number;
        else if (arg == "--no-progress") o->progress = false;
        else if (arg == "--cancel-at" && hasValue && ParseInt(argv[++i], 1, 100, &number)) o->cancelAtPercent = number;
        else if (arg == "--cut-data-at" && hasValue && ParseInt(argv[++i], 1, 100, &number)) o->cutDataAtPercent = number;
        else if (arg == "--timeout" && hasValue && ParseInt(argv[++i], 1, 86400, &number)) o->timeoutSeconds = number;
        else if (arg == "--from-menu" && hasValue) o->menuScript = argv[++i];
        else return false;
    }
    return true;
}

bool ReadText(const fs::path& file, std::string* text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

bool WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Empties the run folder: only one that does not exist yet, is empty, or
// carries our marker is touched.
bool FreshRunFolder(const fs::path& run, std::string* error) {
    std::error_code ec;
    if (fs::exists(run, ec)) {
        const bool ours = fs::exists(run / kRunMarker, ec) || fs::is_empty(run, ec);
        if (!ours || fs::is_symlink(run, ec)) {
            *error = run.string() + " exists and is no run folder of corvane-demo; choose another with --run";
            return false;
        }
        fs::remove_all(run, ec);
    }
    fs::create_directories(run, ec);
    if (ec || !WriteText(run / kRunMarker, "corvane-demo run folder\n")) {
        *error = "the run folder " + run.string() + " cannot be made";
        return false;
    }
    return true;
}

void PrintLastLines(const fs::path& file, std::size_t count) {
    std::string text;
    if (!ReadText(file, &text) || text.empty()) {
        std::fprintf(stderr, "corvane-demo: the job log %s is empty\n", file.c_str());
        return;
    }
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::size_t from = lines.size() > count ? lines.size() - count : 0;
    std::fprintf(stderr, "corvane-demo: the last lines of the job log %s:\n", file.c_str());
    for (std::size_t i = from; i < lines.size(); ++i) std::fprintf(stderr, "  %s\n", lines[i].c_str());
}

int32_t StatusFilePercent(const fs::path& status) {
    std::string text;
    if (!ReadText(status, &text)) return -1;
    const std::size_t at = text.find("percentcomplete=\"");
    if (at == std::string::npos) return -1;
    int32_t value = -1;
    const char* begin = text.c_str() + at + 17;
    std::from_chars(begin, text.c_str() + text.size(), value);
    return value;
}

// The document open on `file` (one reference held by the result), if any.
UIDRef OpenDocumentOf(const fs::path& file) {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
    if (!list) return UIDRef();
    InterfacePtr<IDocument> document(list->FindDocByFile(IDFile(file.string())));
    return document ? ::GetUIDRef(document.get()) : UIDRef();
}

std::vector<fs::path> PdfFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".pdf") found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

long PeakResidentKB() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o)) {
        Usage();
        return 2;
    }
    const fs::path bin = ExecutableFolder();
    if (o.job.empty()) o.job = fs::path(CORVANE_EXAMPLES_DIR) / "price-list" / "job.json";
    if (o.plugins.empty()) o.plugins = bin / "Plug-Ins";
    std::error_code ec;
    const fs::path example = fs::canonical(fs::absolute(o.job).parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "corvane-demo: the job description %s cannot be found\n", o.job.c_str());
        return 1;
    }
    if (o.run.empty()) o.run = bin.parent_path() / "run" / example.filename();
    o.run = fs::absolute(o.run);

    std::string text, error;
    JobDescription job;
    if (!ReadText(o.job, &text) || !ParseJobDescription(text, &job, &error)) {
        std::fprintf(stderr, "corvane-demo: %s: %s\n", o.job.c_str(), error.empty() ? "cannot be read" : error.c_str());
        return 1;
    }
    if (o.last) job.lastRecord = *o.last;
    if (job.firstRecord == 0 && o.last) job.firstRecord = 1;
    if (job.firstRecord > job.lastRecord) {
        std::fprintf(stderr, "corvane-demo: --last lies before the job's first record\n");
        return 2;
    }
    ResolvedJob paths;
    if (!FreshRunFolder(o.run, &error) || !ResolveJobPaths(job, example, o.run, &paths, &error)) {
        std::fprintf(stderr, "corvane-demo: %s\n", error.c_str());
        return 1;
    }
    o.run = fs::canonical(o.run);
    if (!o.data.empty()) {
        paths.dataFile = fs::canonical(o.data, ec);
        if (ec || !fs::is_regular_file(paths.dataFile)) {
            std::fprintf(stderr, "corvane-demo: the data file %s cannot be found\n", o.data.c_str());
            return 1;
        }
    }

    // A data file to be cut is a copy of the run's own: the example's file,
    // or the user's, is never changed.
    if (o.cutDataAtPercent > 0) {
        const fs::path copy = o.run / ("cut-" + paths.dataFile.filename().string());
        fs::copy_file(paths.dataFile, copy, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "corvane-demo: the data file cannot be copied into %s\n", o.run.c_str());
            return 1;
        }
        paths.dataFile = copy;
    }

    // The run folder is the session's home and its settings base.
    const fs::path config = o.run / "config";
    fs::create_directories(config, ec);
    setenv("HOME", o.run.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (!InstallRecordDefinition(paths.definition, paths.dataFile, paths.pictures, config / "Brenmoor", &error)) {
        std::fprintf(stderr, "corvane-demo: %s\n", error.c_str());
        return 1;
    }

    host::HostOptions options;
    options.plugInFolder = o.plugins;
    options.virtualClockUtcMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    auto session = host::HostSession::Start(options);
    if (!session) {
        std::fprintf(stderr, "corvane-demo: the host could not start\n");
        return 1;
    }
    host::ui::IUIDriver* ui = host::ui::Driver();
    ProgressPrinter printer;
    // The client's cancel: once the status file reports the percentage, a
    // cancel goes into the response file. The export runs inside one idle
    // call, so the status file is also looked at whenever a progress window
    // moves, as a client watching it meanwhile would.
    bool cancelWritten = false;
    fs::path watchedStatus, cancelFile;
    const auto watchForCancel = [&] {
        if (o.cancelAtPercent <= 0 || cancelWritten || watchedStatus.empty()) return;
        if (StatusFilePercent(watchedStatus) < o.cancelAtPercent) return;
        cancelWritten = WriteText(cancelFile,
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sessioncommand action=\"cancel\" />\n");
    };
    bool dataCut = false;
    const auto watchForCut = [&] {
        if (o.cutDataAtPercent <= 0 || dataCut || watchedStatus.empty()) return;
        if (StatusFilePercent(watchedStatus) < o.cutDataAtPercent) return;
        std::error_code cutError;
        const auto size = fs::file_size(paths.dataFile, cutError);
        if (!cutError) fs::resize_file(paths.dataFile, size / 2, cutError);
        dataCut = !cutError;
        if (dataCut) std::printf("Data file cut to %ju of its %ju bytes\n", static_cast<uintmax_t>(size / 2),
                                 static_cast<uintmax_t>(size));
    };
    std::function<void()> drainEvents = [] {};
    host::ui::SetProgressEcho([&](const host::ui::ProgressLine& line) {
        watchForCancel();
        watchForCut();
        drainEvents();
        if (o.progress) printer(line);
    });
    session->RunStartup();
    for (const auto& failure : session->Failures())
        std::fprintf(stderr, "corvane-demo: plug-in %s not loaded: %s\n", failure.plugIn.c_str(), failure.reason.c_str());

    // The drivers register with the merge plug-in on their first idle calls.
    session->Idle().RunUntil(session->Clock().MonotonicMilliseconds() + 2000);
    std::printf("Preparing %s in %s\n", example.filename().c_str(), o.run.c_str());
    const fs::path source = o.run / (example.filename().string() + ".indd");
    UIDRef document;
    if (!OpenAndConvertDocument(paths.document, source, job.controlBoxes, &document, &error)) {
        std::fprintf(stderr, "corvane-demo: %s\n", error.c_str());
        return 1;
    }
    const std::string before = DescribeDocument(document);
    WriteText(o.run / "source-before.json", before);
    std::string sourceBytesBefore;
    ReadText(source, &sourceBytesBefore);
    // The headless recorder keeps everything shown; over a long job that is
    // a few events a record, so the job's events are read and let go as it
    // runs, the shown alerts counted.
    std::size_t alerts = 0;
    const bool dumpEvents = std::getenv("CORVANE_DEMO_EVENTS") != nullptr;
    drainEvents = [&] {
        if (!ui) return;
        for (const host::ui::UIEvent& e : ui->Events()) {
            if (dumpEvents)
                std::fprintf(stderr, "event: %s \"%s\" answer %d%s %s\n", e.subject.c_str(), e.text.c_str(),
                             e.answer, e.unexpected ? " unexpected" : "", e.detail.c_str());
            if (e.kind != host::ui::UIEvent::Kind::Alert || !e.shown) continue;
            ++alerts;
            std::fprintf(stderr, "corvane-demo: alert shown: %s\n", e.text.c_str());
        }
        ui->ClearEvents();
    };
    if (ui) ui->ClearEvents();  // what preparing the job showed

    const auto failed = [&](const char* what, const BusAnswer& answer) {
        std::fprintf(stderr, "corvane-demo: %s failed (%s, result %d, status %d)\n", what,
                     answer.delivered ? "delivered" : "no receiver", answer.result, answer.status);
        PrintLastLines(paths.jobLog, 20);
        return 1;
    };
    int32_t first = job.firstRecord, last = job.lastRecord;
    BusAnswer a;
    // The example's price link needs the merge plug-in's price functions.
    a = SendBus(IID_IVNCVCORVANEMODULE, 585, {});
    if (!a.delivered) return failed("the price functions (585)", a);
    // The data file of the job, opened for the current definition (its index
    // is built here), as the user has it set up before choosing an output.
    const std::string dataPath = paths.dataFile.string();
    int32_t dataRecords = 0;
    a = SendBus(IID_IVNCVCORVANEMODULE, 1209, {{1, const_cast<char*>(dataPath.c_str())}, {2, &dataRecords}});
    if (!a.Ok()) return failed("the data file (1209)", a);
    std::printf("Data file open: %d lines\n", dataRecords);
    auto start = WallClock::now();
    if (!o.menuScript.empty()) {
        // The interactive job: the PDF output from the menu, dialogs by script.
        // "@RUN@" in the script stands for the run folder (where a chooser
        // puts the PDF).
        std::string script, scriptError = "the UI script " + o.menuScript.string() + " cannot be read";
        if (ReadText(o.menuScript, &script))
            for (std::size_t at; (at = script.find("@RUN@")) != std::string::npos;) script.replace(at, 5, o.run.string());
        if (!ui || script.empty() || !ui->LoadScript(script, &scriptError)) {
            std::fprintf(stderr, "corvane-demo: %s\n", scriptError.c_str());
            return 2;
        }
        start = WallClock::now();
        if (!ui->PerformAction(kPdfOutputAction)) {
            std::fprintf(stderr, "corvane-demo: the PDF output could not be chosen from the menu\n");
            return 1;
        }
        std::printf("PDF output chosen from the menu\n");
    } else {
        start = WallClock::now();
        if (!SendAutomatedJob(job, paths, document, first, last, &error)) {
            std::fprintf(stderr, "corvane-demo: %s\n", error.c_str());
            PrintLastLines(paths.jobLog, 20);
            return 1;
        }
    }

    // The idle loop, until the driver reports that it stopped.
    watchedStatus = paths.statusFile;
    cancelFile = paths.responseFile;
    const JobWatch watch = WatchUntilDriverStops(*session, o.timeoutSeconds, start, [&] {
        watchForCancel();
        watchForCut();
        drainEvents();
    });
    const double seconds = watch.seconds;

    // What the job left.
    const UIDRef after = OpenDocumentOf(source);
    const std::string afterText = after.GetDataBase() ? DescribeDocument(after) : std::string();
    WriteText(o.run / "source-after.json", afterText);
    std::string sourceBytesAfter;
    ReadText(source, &sourceBytesAfter);
    drainEvents();
    const std::vector<fs::path> pdfs = PdfFiles(paths.outputFolder);
    // With 0/0 the job covers every record of the data (the data file's
    // count less its field-name line).
    const int32_t records = first > 0 ? last - first + 1 : std::max(dataRecords - 1, 0);
    std::printf("Job ended after %.2f s (%.0f records/s), peak resident %ld KB, %zu alert%s shown\n", seconds,
                seconds > 0 ? records / seconds : 0.0, PeakResidentKB(), alerts, alerts == 1 ? "" : "s");
    if (!o.menuScript.empty() && ui) std::printf("UI script steps not used: %zu\n", ui->RemainingSteps());
    std::printf("Source document %s\n", before == afterText ? "unchanged" : "CHANGED");
    std::printf("Source file %s\n", sourceBytesBefore == sourceBytesAfter ? "the same bytes" : "saved again by the job");
    for (const fs::path& pdf : pdfs) std::printf("PDF: %s\n", pdf.c_str());
    std::printf("Status file: %s\n", paths.statusFile.c_str());
    std::printf("Report: %s\n", paths.jobLog.c_str());
    std::fflush(stdout);
    session->RunShutdown();

    if (watch.timedOut || !watch.started) {
        std::fprintf(stderr, "corvane-demo: %s\n", watch.timedOut ? "the job did not end in time" : "the driver never ran the job");
        PrintLastLines(paths.jobLog, 20);
        return 1;
    }
    if (cancelWritten) {
        std::printf("The job was cancelled through the response file\n");
        return 3;
    }
    if (pdfs.empty()) {
        std::fprintf(stderr, "corvane-demo: no PDF was written into %s\n", paths.outputFolder.c_str());
        PrintLastLines(paths.jobLog, 20);
        return 1;
    }
    return 0;
}
