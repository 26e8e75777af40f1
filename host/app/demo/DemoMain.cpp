// corvane-demo: runs a bundled example job the way an automation client
// does, and says where its output went.
//
//   corvane-demo [--job FILE] [--run DIR] [--plugins DIR] [--data FILE]
//                [--first N] [--last N] [--no-progress] [--cancel-at PERCENT]
//                [--timeout SECONDS] [--from-menu UI-SCRIPT]
//                [--cut-data-at PERCENT] [--no-caches]
//                [--replace-picture-at PERCENT PICTURE FILE] [--settings DIR]
//
// Every argument and the job description are checked before the run folder
// (default: "run/<example>" in the build folder) is touched. The run folder
// is the session's home and settings base, so the user's own folders are
// never touched; what an earlier run left in it is removed, and named (only
// a run folder of ours is emptied). The job is prepared there (definition,
// document with its tags converted, saved), the plug-ins are started, and
// the job goes over the module bus: the job log first (1204), the data file
// (1209), the merge session with the status and response files (508), the
// record range (506), the output settings of the driver the job's kind names
// (PDF 1245, PPML 1215, optimised PostScript 1249: its base name and output
// folder, no pre-rendering) and the start of its job (1246, 1210, 1250).
// The idle tasks then run (on a clock that jumps to the next task, so the
// job runs as fast as it can) until the driver reports that it stopped (307).
//
// With --from-menu the job is the interactive one instead: the PDF output is
// chosen from the merge plug-in's menu and the driver's dialogs are answered
// by the UI script; the record range, status and response files of the job
// description then play no part.
//
// With --cut-data-at the job merges a copy of its data file made in the run
// folder, and once the status file reports the percentage that copy is cut
// to half its length in place, as another program changing the file under
// the running job would. With --replace-picture-at, once the status file
// reports the percentage, the picture file PICTURE (one of the user's, never
// the bundled example's) is overwritten by FILE with a later date, as a user
// saving a new version of a picture under the running job would. With --no-caches the host starts
// without its caches of work already done (the output is the same).
//
// Exit status: 0 every record of the range written; 2 the job finished with
// records left out; 3 the job was cancelled; 1 it failed (or could not
// start: bad arguments, a refused job description), with the reason in
// words and the job log's last lines.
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
#include "BusStatusText.h"
#include "HostSession.h"
#include "IDFile.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IApplication.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "JobDescription.h"
#include "JobPreparation.h"
#include "JobOutcome.h"
#include "JobWatch.h"
#include "OutputDriver.h"
#include "PMString.h"
#include "PdfPostDocument.h"
#include "PersistUtils.h"
#include "ProgressEcho.h"
#include "ProgressPrinter.h"
#include "UIDriver.h"
#include "ZipArchiveWriter.h"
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

// The runner's exit codes (listed in --help and the README).
constexpr int kExitWritten = 0;
constexpr int kExitFailed = 1;
constexpr int kExitLeftOut = 2;
constexpr int kExitCancelled = 3;

struct Options {
    fs::path job, run, plugins, data;
    std::optional<int32_t> first, last;
    bool progress = true;
    bool help = false;
    int32_t cancelAtPercent = -1;
    int32_t cutDataAtPercent = -1;
    int32_t replacePictureAtPercent = -1;
    fs::path replacedPicture, replacementPicture;
    bool caches = true;
    double timeoutSeconds = 600;
    fs::path menuScript;  // set: the job is chosen from the menu instead
    fs::path settings;    // set: its preferences files are the plug-ins' saved settings
};

fs::path ExecutableFolder() {
    std::error_code ec;
    auto self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : self.parent_path();
}

void Usage(FILE* to) {
    std::fprintf(to,
                 "usage: corvane-demo [--job FILE] [--run DIR] [--plugins DIR] [--data FILE] [--first N] [--last N]\n"
                 "                    [--no-progress] [--cancel-at PERCENT] [--timeout SECONDS]\n"
                 "                    [--from-menu SCRIPT]\n"
                 "  --job FILE          the job description (default: the bundled price-list example)\n"
                 "  --run DIR           the run folder (default: run/<example> in the build folder); what an\n"
                 "                      earlier run left there is removed\n"
                 "  --plugins DIR       the plug-ins folder (default: Plug-Ins beside this program)\n"
                 "  --data FILE         merge this data file instead of the example's\n"
                 "  --first N           the first record (the last stays the job's)\n"
                 "  --last N            the last record (the first stays the job's); one record is\n"
                 "                      --first N --last N\n"
                 "  --no-progress       print no progress lines\n"
                 "  --cancel-at PERCENT put a cancel into the response file once the status file\n"
                 "                      reports this percentage\n"
                 "  --timeout SECONDS   give up after this long (default 600)\n"
                 "  --cut-data-at PERCENT merge a copy of the data file and cut it to half its length\n"
                 "                      once the status file reports this percentage\n"
                 "  --replace-picture-at PERCENT PICTURE FILE  overwrite the picture file PICTURE by FILE\n"
                 "                      (dated later) once the status file reports this percentage\n"
                 "  --no-caches         run without the host's caches of work already done\n"
                 "  --settings DIR      start the plug-ins with the preferences files (.prf) of DIR as\n"
                 "                      their saved settings, as a user left them\n"
                 "  --from-menu SCRIPT  choose the PDF output from the merge plug-in's menu, as a user does,\n"
                 "                      and answer its dialogs from the UI script SCRIPT (\"@RUN@\" in it\n"
                 "                      stands for the run folder)\n"
                 "  --help              this text\n"
                 "exit status:\n"
                 "  0  every record of the range was written\n"
                 "  2  the job finished with records left out (the job log names them and why)\n"
                 "  3  the job was cancelled\n"
                 "  1  the job failed, or could not start (the reason is printed)\n");
}

bool ParseInt(const char* text, int32_t low, int32_t high, int32_t* out) {
    const char* end = text + std::strlen(text);
    int32_t value = 0;
    auto [stop, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || stop != end || value < low || value > high) return false;
    *out = value;
    return true;
}

// False with `error` naming the argument that is refused.
bool ParseOptions(int argc, char** argv, Options* o, std::string* error) {
    struct Number {
        int32_t low, high;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](fs::path* out) {
            if (i + 1 >= argc || !*argv[i + 1]) {
                *error = arg + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        const auto number = [&](const Number& n, int32_t* out) {
            if (i + 1 < argc && ParseInt(argv[i + 1], n.low, n.high, out)) {
                ++i;
                return true;
            }
            *error = arg + " needs a whole number from " + std::to_string(n.low) + " to " + std::to_string(n.high);
            return false;
        };
        int32_t n = 0;
        if (arg == "--job") { if (!value(&o->job)) return false; }
        else if (arg == "--run") { if (!value(&o->run)) return false; }
        else if (arg == "--plugins") { if (!value(&o->plugins)) return false; }
        else if (arg == "--data") { if (!value(&o->data)) return false; }
        else if (arg == "--from-menu") { if (!value(&o->menuScript)) return false; }
        else if (arg == "--settings") { if (!value(&o->settings)) return false; }
        else if (arg == "--first") { if (!number({1, 100000000}, &n)) return false; o->first = n; }
        else if (arg == "--last") { if (!number({1, 100000000}, &n)) return false; o->last = n; }
        else if (arg == "--cancel-at") { if (!number({1, 100}, &n)) return false; o->cancelAtPercent = n; }
        else if (arg == "--cut-data-at") { if (!number({1, 100}, &n)) return false; o->cutDataAtPercent = n; }
        else if (arg == "--replace-picture-at") {
            if (!number({1, 100}, &n) || !value(&o->replacedPicture) || !value(&o->replacementPicture)) return false;
            o->replacePictureAtPercent = n;
        }
        else if (arg == "--no-caches") o->caches = false;
        else if (arg == "--timeout") { if (!number({1, 86400}, &n)) return false; o->timeoutSeconds = n; }
        else if (arg == "--no-progress") o->progress = false;
        else if (arg == "--help" || arg == "-h") o->help = true;
        else {
            *error = "unknown argument " + arg;
            return false;
        }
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

// Only a run folder that does not exist yet, is empty, or carries our
// marker is ever emptied.
bool CheckRunFolder(const fs::path& run, std::string* error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(run, ec))) return true;
    const bool ours = fs::is_directory(fs::symlink_status(run, ec)) &&
                      (fs::exists(run / kRunMarker, ec) || fs::is_empty(run, ec));
    if (!ours) {
        *error = run.string() + " exists and is no run folder of corvane-demo; choose another with --run";
        return false;
    }
    return true;
}

// What an earlier run left: each entry of the run folder by name, a folder
// with the files in it (the session's settings folder only counted).
std::vector<std::string> EarlierRunEntries(const fs::path& run) {
    std::vector<std::string> entries;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(run, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == kRunMarker) continue;
        if (!entry.is_directory(ec) || entry.is_symlink(ec)) {
            entries.push_back(name);
            continue;
        }
        std::vector<std::string> files;
        for (const auto& inner : fs::recursive_directory_iterator(entry.path(), ec))
            if (!inner.is_directory(ec)) files.push_back(fs::relative(inner.path(), run, ec).string());
        if (name == "config" || files.size() > 8)
            entries.push_back(name + "/ (" + std::to_string(files.size()) + " files)");
        else if (files.empty())
            entries.push_back(name + "/");
        else
            entries.insert(entries.end(), files.begin(), files.end());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Empties the run folder (checked by CheckRunFolder), naming what it
// removes, and marks it as ours.
bool FreshRunFolder(const fs::path& run, std::string* error) {
    std::error_code ec;
    if (fs::exists(run, ec)) {
        const std::vector<std::string> earlier = EarlierRunEntries(run);
        if (!earlier.empty()) {
            std::printf("Removing what an earlier run left in %s:", run.c_str());
            for (const std::string& name : earlier) std::printf(" %s", name.c_str());
            std::printf("\n");
        }
        // What cannot go (a read-only folder) is said, and the job goes on:
        // whatever then cannot be written is refused where it is set.
        if (fs::remove_all(run, ec) == static_cast<std::uintmax_t>(-1) || ec)
            std::fprintf(stderr, "corvane-demo: not everything in %s could be removed: %s\n", run.c_str(),
                         ec.message().c_str());
        ec.clear();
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

// The driver's files in a folder, and the containers they are packed
// into, sorted.
std::vector<fs::path> OutputFiles(const fs::path& folder, const OutputDriver& driver) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == driver.extension || (driver.container && extension == driver.container)))
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The pages of a PPML or PostScript text, counted line by line: the PAGE
// elements of PPML; the pages of PostScript less those its own skip filter
// drops for the interpreter (a placed EPS brings its page comments inside
// its %%BeginDocument and %%EndDocument, which are not the file's own).
class PageLines {
public:
    explicit PageLines(bool ppml) : ppml_(ppml) {}
    void Read(std::istream& in) {
        for (std::string line; std::getline(in, line);) {
            if (ppml_) {
                pages_ += Occurrences(line, "<PAGE>") + Occurrences(line, "<PAGE ");
            } else if (line.rfind("%%BeginDocument", 0) == 0) {
                ++embedded_;
            } else if (line.rfind("%%EndDocument", 0) == 0 && embedded_ > 0) {
                --embedded_;
            } else if (embedded_ == 0 && line.rfind("%%Page: ", 0) == 0) {
                ++pages_;
            } else if (embedded_ == 0 && line == "currentfile 1 (%%KVT_END_SKIP_PAGE) /SubFileDecode filter flushfile") {
                ++skipped_;
            }
        }
    }
    int32_t Pages() const { return static_cast<int32_t>(pages_ > skipped_ ? pages_ - skipped_ : 0); }

private:
    bool ppml_;
    std::size_t pages_ = 0, skipped_ = 0;
    int32_t embedded_ = 0;
};

// The pages a file of the job's kind shows.
int32_t PagesOf(const fs::path& file, const std::string& kind) {
    if (kind == "pdf") {
        std::string pdfError;
        auto opened = pdfpost::PdfPostDocument::Open(file.string(), pdfError);
        if (!opened) return 0;
        // The page tree's own count, as a viewer reads it first: visiting
        // every page would take far more memory than the job did.
        const int stated = opened->StatedPageCount();
        return stated >= 0 ? stated : opened->PageCount();
    }
    PageLines counted(kind == "ppml");
    if (kind == "ppml" && file.extension() == ".zip") {
        // The PPML files of the container.
        std::vector<std::pair<std::string, std::string>> entries;
        std::string zipError;
        if (!ziparchive::ReadZipEntries(file.string(), ".ppml", uint64_t(1) << 30, &entries, zipError)) return 0;
        for (const auto& entry : entries) {
            std::istringstream in(entry.second);
            counted.Read(in);
        }
    } else {
        // Read through, not held whole: a PostScript file without its
        // image cache takes over a megabyte a page.
        std::ifstream in(file, std::ios::binary);
        if (!in) return 0;
        counted.Read(in);
    }
    return counted.Pages();
}

// The preferences files of `from` copied into the plug-ins' settings folder,
// where each plug-in reads its own at start-up (and refuses one that is not
// its kind, with its message).
bool InstallSettings(const fs::path& from, const fs::path& config, std::string* error) {
    std::error_code ec;
    fs::create_directories(config, ec);
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".prf") continue;
        fs::copy_file(entry.path(), config / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = "the settings file " + entry.path().string() + " cannot be copied: " + ec.message();
            return false;
        }
    }
    if (ec) *error = "the settings folder " + from.string() + " cannot be read: " + ec.message();
    return !ec;
}

long PeakResidentKB() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, &o, &error)) {
        std::fprintf(stderr, "corvane-demo: %s\n", error.c_str());
        Usage(stderr);
        return kExitFailed;
    }
    if (o.help) {
        Usage(stdout);
        return kExitWritten;
    }
    const fs::path bin = ExecutableFolder();
    if (o.job.empty()) o.job = fs::path(CORVANE_EXAMPLES_DIR) / "price-list" / "job.json";
    if (o.plugins.empty()) o.plugins = bin / "Plug-Ins";
    std::error_code ec;
    const fs::path example = fs::canonical(fs::absolute(o.job).parent_path(), ec);
    if (ec || !fs::is_regular_file(o.job, ec)) {
        std::fprintf(stderr, "corvane-demo: the job description %s cannot be found\n", o.job.c_str());
        return kExitFailed;
    }
    if (o.run.empty()) o.run = bin.parent_path() / "run" / example.filename();
    o.run = fs::absolute(o.run);

    // Everything is checked before the run folder is touched.
    std::string text;
    JobDescription job;
    if (!ReadText(o.job, &text) || !ParseJobDescription(text, &job, &error)) {
        std::fprintf(stderr, "corvane-demo: %s: %s\n", o.job.c_str(), error.empty() ? "cannot be read" : error.c_str());
        return kExitFailed;
    }
    // --first or --last alone keeps the job's other end; a job of all
    // records (0/0) then starts at 1 or runs to the end of the data (the
    // merge plug-in clamps a last record beyond it).
    if (o.first) {
        job.firstRecord = *o.first;
        if (job.lastRecord == 0) job.lastRecord = 100000000;
    }
    if (o.last) {
        job.lastRecord = *o.last;
        if (job.firstRecord == 0) job.firstRecord = 1;
    }
    if (job.firstRecord > job.lastRecord) {
        std::fprintf(stderr, "corvane-demo: the first record (%d) lies after the last (%d)\n", job.firstRecord,
                     job.lastRecord);
        return kExitFailed;
    }
    const OutputDriver& driver = DriverOfKind(job.outputKind);
    if (!o.menuScript.empty() && job.outputKind != "pdf") {
        std::fprintf(stderr, "corvane-demo: --from-menu chooses the PDF output; the job's kind is \"%s\"\n",
                     job.outputKind.c_str());
        return kExitFailed;
    }
    ResolvedJob paths;
    if (!ResolveJobInputs(job, example, &paths, &error)) {
        std::fprintf(stderr, "corvane-demo: %s: %s\n", o.job.c_str(), error.c_str());
        return kExitFailed;
    }
    fs::path dataFile = paths.dataFile;
    if (!o.data.empty()) {
        dataFile = fs::canonical(o.data, ec);
        if (ec || !fs::is_regular_file(dataFile)) {
            std::fprintf(stderr, "corvane-demo: the data file %s cannot be found\n", o.data.c_str());
            return kExitFailed;
        }
    }
    if (!fs::is_directory(o.plugins, ec)) {
        std::fprintf(stderr, "corvane-demo: the plug-ins folder %s cannot be found\n", o.plugins.c_str());
        return kExitFailed;
    }
    std::string menuScript;
    if (!o.menuScript.empty() && (!ReadText(o.menuScript, &menuScript) || menuScript.empty())) {
        std::fprintf(stderr, "corvane-demo: the UI script %s cannot be read\n", o.menuScript.c_str());
        return kExitFailed;
    }
    if (!o.settings.empty() && !fs::is_directory(o.settings, ec)) {
        std::fprintf(stderr, "corvane-demo: the settings folder %s cannot be found\n", o.settings.c_str());
        return kExitFailed;
    }
    if (!CheckRunFolder(o.run, &error)) {
        std::fprintf(stderr, "corvane-demo: %s\n", error.c_str());
        return kExitFailed;
    }

    if (!FreshRunFolder(o.run, &error) || !ResolveJobPaths(job, example, o.run, &paths, &error)) {
        std::fprintf(stderr, "corvane-demo: %s\n", error.c_str());
        return kExitFailed;
    }
    o.run = fs::canonical(o.run);
    paths.dataFile = dataFile;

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

    // A picture to be replaced is the user's own, never the example's.
    const fs::path replacedPicture = o.replacedPicture;
    if (o.replacePictureAtPercent > 0) {
        const fs::path bundled = fs::weakly_canonical(fs::path(CORVANE_EXAMPLES_DIR), ec);
        const fs::path target = fs::weakly_canonical(replacedPicture, ec);
        const bool inBundled =
            !bundled.empty() && std::mismatch(bundled.begin(), bundled.end(), target.begin(), target.end()).first == bundled.end();
        if (!fs::is_regular_file(replacedPicture) || !fs::is_regular_file(o.replacementPicture) || inBundled) {
            std::fprintf(stderr, "corvane-demo: %s or %s is no picture file of the user's\n",
                         o.replacedPicture.c_str(), o.replacementPicture.c_str());
            return kExitFailed;
        }
    }

    // The run folder is the session's home and its settings base.
    const fs::path config = o.run / "config";
    fs::create_directories(config, ec);
    setenv("HOME", o.run.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (!InstallRecordDefinition(paths.definition, paths.dataFile, paths.pictures, config / "Brenmoor", &error)) {
        std::fprintf(stderr, "corvane-demo: %s\n", error.c_str());
        return kExitFailed;
    }
    if (!o.settings.empty() && !InstallSettings(o.settings, config / "Brenmoor" / "Config", &error)) {
        std::fprintf(stderr, "corvane-demo: %s\n", error.c_str());
        return kExitFailed;
    }

    host::HostOptions options;
    options.plugInFolder = o.plugins;
    if (!o.caches) options.caches = host::WorkCaches::AllOff();
    options.virtualClockUtcMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    auto session = host::HostSession::Start(options);
    if (!session) {
        std::fprintf(stderr, "corvane-demo: the host could not start\n");
        return kExitFailed;
    }
    host::ui::IUIDriver* ui = host::ui::Driver();
    ProgressPrinter printer;
    bool jobRunning = false;
    // The client's cancel: once the status file reports the percentage, a
    // cancel goes into the response file. The export runs inside one idle
    // call, so the status file (and the driver's counts, for the progress
    // lines) are also looked at whenever a progress window moves, as a
    // client watching them meanwhile would.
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
    bool pictureReplaced = false;
    const auto watchForPicture = [&] {
        if (o.replacePictureAtPercent <= 0 || pictureReplaced || watchedStatus.empty()) return;
        if (StatusFilePercent(watchedStatus) < o.replacePictureAtPercent) return;
        // A later date than the old file's, however coarse the file system's clock.
        std::error_code replaceError;
        const auto was = fs::last_write_time(replacedPicture, replaceError);
        fs::copy_file(o.replacementPicture, replacedPicture, fs::copy_options::overwrite_existing, replaceError);
        if (!replaceError) fs::last_write_time(replacedPicture, was + std::chrono::seconds(2), replaceError);
        pictureReplaced = !replaceError;
        if (pictureReplaced) std::printf("Picture %s replaced\n", o.replacedPicture.filename().c_str());
    };
    std::function<void()> drainEvents = [] {};
    host::ui::SetProgressEcho([&](const host::ui::ProgressLine&) {
        watchForCancel();
        watchForCut();
        watchForPicture();
        drainEvents();
        if (o.progress && jobRunning) printer.Update(PollDriverCounts(driver.module).Reached());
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
        return kExitFailed;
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

    const bool fromMenu = !o.menuScript.empty();
    const auto failed = [&](const std::string& what) {
        std::fprintf(stderr, "corvane-demo: %s\n", what.c_str());
        if (!fromMenu) PrintLastLines(paths.jobLog, 20);
        return kExitFailed;
    };
    BusAnswer a;
    // The job log comes first, so that whatever the next calls report
    // (the data file's checks among them) reaches it.
    if (!fromMenu && !SetJobLog(paths, &error)) return failed(error);
    // The example's price link needs the merge plug-in's price functions.
    a = SendBus(IID_IVNCVCORVANEMODULE, 585, {});
    if (!a.delivered) return failed("the merge plug-in is not loaded");
    // The data file of the job, opened for the current definition (its index
    // is built here), as the user has it set up before choosing an output.
    const std::string dataPath = paths.dataFile.string();
    int32_t dataLines = 0;
    a = SendBus(IID_IVNCVCORVANEMODULE, 1209, {{1, const_cast<char*>(dataPath.c_str())}, {2, &dataLines}});
    if (!a.Ok())
        return failed("the data file " + dataPath + " cannot be used: " + BusAnswerText(a));
    // The count includes the field-name line.
    const int32_t dataRecords = std::max(dataLines - 1, 0);
    std::printf("Data file open: %d record%s\n", dataRecords, dataRecords == 1 ? "" : "s");
    if (dataRecords == 0) return failed("the data file holds no records");
    int32_t first = job.firstRecord, last = job.lastRecord;
    // The range the job really covers: all records for 0/0, the last one
    // clamped to the data (as the merge plug-in does).
    const int32_t realFirst = first > 0 ? first : 1;
    const int32_t realLast = first > 0 ? std::min(last, dataRecords) : dataRecords;
    auto start = WallClock::now();
    if (fromMenu) {
        // The interactive job: the PDF output from the menu, dialogs by script.
        // "@RUN@" in the script stands for the run folder (where a chooser
        // puts the PDF).
        std::string scriptError;
        for (std::size_t at; (at = menuScript.find("@RUN@")) != std::string::npos;)
            menuScript.replace(at, 5, o.run.string());
        if (!ui || !ui->LoadScript(menuScript, &scriptError))
            return failed("the UI script " + o.menuScript.string() + ": " + scriptError);
        start = WallClock::now();
        if (!ui->PerformAction(kPdfOutputAction)) return failed("the PDF output could not be chosen from the menu");
        std::printf("PDF output chosen from the menu\n");
    } else {
        if (realFirst > dataRecords)
            return failed("the first record lies beyond the data (record " + std::to_string(realFirst) +
                          "; the data file holds " + std::to_string(dataRecords) + ")");
        start = WallClock::now();
        AutomatedJobFailure failure;
        if (!SendAutomatedJob(job, paths, document, first, last, &failure))
            return failed(!failure.words.empty() ? failure.words
                                                 : failure.what + " failed: " + BusAnswerText(failure.answer));
        std::printf("%s job started: records %d to %d\n", driver.word, realFirst, realLast);
        std::fflush(stdout);
    }
    const int32_t total = fromMenu ? dataRecords : realLast - realFirst + 1;
    printer.Start(total, start);
    jobRunning = true;

    // The idle loop, until the driver reports that it stopped.
    watchedStatus = paths.statusFile;
    cancelFile = paths.responseFile;
    const JobWatch watch = WatchUntilDriverStops(*session, driver.module, o.timeoutSeconds, start, [&](const DriverCounts& counts) {
        watchForCancel();
        watchForCut();
        watchForPicture();
        drainEvents();
        if (o.progress) printer.Update(counts.Reached());
    });
    jobRunning = false;
    const double seconds = watch.seconds;
    // The job's own peak, without what counting the output's pages takes.
    const long jobPeakKB = PeakResidentKB();

    // What the job left.
    const UIDRef after = OpenDocumentOf(source);
    const std::string afterText = after.GetDataBase() ? DescribeDocument(after) : std::string();
    WriteText(o.run / "source-after.json", afterText);
    std::string sourceBytesAfter;
    ReadText(source, &sourceBytesAfter);
    drainEvents();
    const std::vector<fs::path> files = OutputFiles(paths.outputFolder, driver);
    int32_t pages = 0;
    for (const fs::path& file : files) pages += PagesOf(file, job.outputKind);
    const DriverAccount account = PollDriverAccount(driver.module);
    const JobOutcome outcome = CountOutcome(watch.last, total, pages, cancelWritten, account.leftOut, account.warnings);
    std::printf("Job ended after %.2f s (%.1f records/s written), peak resident %ld KB, %zu alert%s shown\n",
                seconds, seconds > 0 ? outcome.written / seconds : 0.0, jobPeakKB, alerts,
                alerts == 1 ? "" : "s");
    if (fromMenu && ui) std::printf("UI script steps not used: %zu\n", ui->RemainingSteps());
    std::printf("Source document %s\n", before == afterText ? "unchanged" : "CHANGED");
    std::printf("Source file %s\n", sourceBytesBefore == sourceBytesAfter ? "the same bytes" : "saved again by the job");
    std::printf("%s\n", outcome.line.c_str());
    // Only what this run wrote (the run folder was emptied first).
    for (const fs::path& file : files) std::printf("%s: %s\n", driver.word, file.c_str());
    if (fs::exists(paths.statusFile, ec)) std::printf("Status file: %s\n", paths.statusFile.c_str());
    if (fs::exists(paths.jobLog, ec)) std::printf("Report: %s\n", paths.jobLog.c_str());
    // The job chosen from the menu keeps no job log: its report is the one
    // the user was shown.
    if (fromMenu && !account.report.empty()) {
        std::printf("Job report:\n");
        const std::string& text = account.report;
        for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) end = text.size();
            std::printf("  %s\n", text.substr(start, end - start).c_str());
            if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        }
    }
    std::fflush(stdout);
    session->RunShutdown();

    if (watch.timedOut || !watch.started) {
        std::fprintf(stderr, "corvane-demo: %s\n", watch.timedOut ? "the job did not end in time" : "the driver never ran the job");
        if (!fromMenu) PrintLastLines(paths.jobLog, 20);
        return kExitFailed;
    }
    if (cancelWritten) {
        std::printf("The job was cancelled through the response file\n");
        return kExitCancelled;
    }
    if (watch.last.result != 0 || files.empty()) {
        const std::string none = std::string(": no ") + driver.word + " file was written into " + paths.outputFolder.string();
        std::fprintf(stderr, "corvane-demo: the job failed%s\n", files.empty() ? none.c_str() : "");
        if (!fromMenu) PrintLastLines(paths.jobLog, 20);
        return kExitFailed;
    }
    return outcome.leftOut > 0 ? kExitLeftOut : kExitWritten;
}
