// layouthost: the stand-in for the page-layout host application.
//
// Starts a host session, loads the plug-ins from the "Plug-Ins" folder beside
// the executable (or --plugins DIR), runs the start-up services, reports what
// it loaded, runs the idle tasks for the time --run-for gives (or until the
// job is done), runs shutdown and exits.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "HexText.h"
#include "HostSession.h"
#include "RunLoop.h"
#include "UIDriver.h"

namespace {

// Linux keeps a link to the running program at this path; if it cannot be read, the working folder
// stands in for the program's folder.
std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

// Splits at commas and drops empty names, so "a,,b" gives a and b, and an empty text gives an
// empty list.
std::vector<std::string> SplitList(const char* text) {
    std::vector<std::string> names;
    std::stringstream in(text);
    for (std::string name; std::getline(in, name, ',');) {
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// Seconds as a plain decimal ("2", "0.5"), at most a week; none when the
// text is anything else.
std::optional<uint64_t> ParseSeconds(const char* text) {
    const char* end = text + std::strlen(text);
    double seconds = 0;
    // The fixed format takes no exponent, so "1e3" stops at the e and fails the test that the
    // whole text was used. The finite test turns away "inf" and "nan", which from_chars accepts.
    auto [stop, ec] = std::from_chars(text, end, seconds, std::chars_format::fixed);
    if (ec != std::errc() || stop != end || !std::isfinite(seconds) || seconds < 0 || seconds > 7 * 24 * 3600.0)
        return std::nullopt;
    // Rounded to whole milliseconds: "0.5" gives 500. The upper limit above keeps the result far
    // inside the integer range.
    return static_cast<uint64_t>(std::llround(seconds * 1000));
}

void Usage() {
    std::fprintf(stderr,
                 "usage: layouthost [--plugins DIR] [--only NAME,...] [--exclude NAME,...] [--run-for SECONDS]\n"
                 "                  [--ui-script FILE]\n"
                 "  --plugins DIR      load plug-ins from DIR instead of the \"Plug-Ins\" folder\n"
                 "  --only LIST        load only these plug-ins (file names without .so)\n"
                 "  --exclude LIST     do not load these plug-ins\n"
                 "  --run-for SECONDS  after start-up, run the idle tasks for at most SECONDS\n"
                 "  --ui-script FILE   answer dialogs, alerts and choosers from FILE (a JSON list of steps);\n"
                 "                     whatever it does not answer is cancelled and reported\n");
}

// Relies on the session listing the host itself among its plug-ins: the count takes one off for
// that entry, and the loop passes over it by its file name.
void Report(const host::HostSession& session, const std::filesystem::path& folder) {
    const auto& plugIns = session.PlugIns();
    std::printf("Loaded %zu plug-ins from %s\n", plugIns.size() - 1, folder.c_str());
    for (const auto& p : plugIns) {
        if (p.fileName == "layouthost") continue;
        std::printf("%-20s prefix %-9s %zu implementation%s, %zu class%s\n", p.name.c_str(),
                    host::Hex(p.prefix.Get()).c_str(), p.implementations.size(),
                    p.implementations.size() == 1 ? "" : "s", p.classes.size(), p.classes.size() == 1 ? "" : "es");
        for (const auto& node : p.implementations)
            std::printf("    implementation %-9s %s\n", host::Hex(node.id.Get()).c_str(), node.name);
        for (const auto& cls : p.classes)
            std::printf("    class          %-9s %s\n", host::Hex(cls.id.Get()).c_str(), cls.name.c_str());
    }
    if (!session.Failures().empty()) {
        std::printf("Not loaded:\n");
        for (const auto& f : session.Failures()) std::printf("  %s: %s\n", f.plugIn.c_str(), f.reason.c_str());
    }
    for (const auto& w : session.Warnings()) std::printf("Warning: %s\n", w.c_str());
}

}  // namespace

// Exits with 2 for bad arguments or a UI script that cannot be loaded, 1 when the host does not
// start, and 0 otherwise. Script steps left unused are reported but do not change the exit code.
int main(int argc, char** argv) {
    host::HostOptions options;
    options.plugInFolder = ExecutableFolder() / "Plug-Ins";
    std::optional<uint64_t> runForMs;
    const char* uiScript = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // An option given last without its value matches none of the branches and ends in the
        // usage text, like an unknown one.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(arg, "--plugins") && hasValue) {
            options.plugInFolder = argv[++i];
        } else if (!std::strcmp(arg, "--only") && hasValue) {
            // A repeated option replaces the earlier list; it does not add to it.
            options.only = SplitList(argv[++i]);
        } else if (!std::strcmp(arg, "--exclude") && hasValue) {
            options.exclude = SplitList(argv[++i]);
        } else if (!std::strcmp(arg, "--run-for") && hasValue) {
            runForMs = ParseSeconds(argv[++i]);
            if (!runForMs) {
                std::fprintf(stderr, "layouthost: --run-for needs a number of seconds, not \"%s\"\n", argv[i]);
                return 2;
            }
        } else if (!std::strcmp(arg, "--ui-script") && hasValue) {
            uiScript = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }

    auto session = host::HostSession::Start(options);
    if (!session) {
        std::fprintf(stderr, "layouthost: the host could not start\n");
        return 1;
    }
    host::ui::IUIDriver* driver = host::ui::Driver();
    // Loaded before start-up runs, so that dialogs shown by the start-up services already find
    // their answers.
    if (uiScript) {
        std::string error;
        if (!driver || !driver->LoadScriptFile(uiScript, &error)) {
            std::fprintf(stderr, "layouthost: %s\n", error.c_str());
            return 2;
        }
    }
    session->RunStartup();
    Report(*session, options.plugInFolder);
    // Without this, a report sent to a pipe or file could sit in the buffer for as long as the
    // loop runs.
    std::fflush(stdout);
    // Without --run-for the program goes straight from the report to shutdown.
    if (runForMs) host::RunHostLoop(*session, runForMs);
    session->RunShutdown();
    // Counted after shutdown, which may still use up steps. The driver is not null here, as a
    // script without a driver has already returned above.
    if (uiScript && driver->RemainingSteps() > 0)
        std::fprintf(stderr, "layouthost: %zu step%s of the UI script %s not used\n", driver->RemainingSteps(),
                     driver->RemainingSteps() == 1 ? "" : "s", driver->RemainingSteps() == 1 ? "was" : "were");
    return 0;
}
