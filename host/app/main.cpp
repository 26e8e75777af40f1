// layouthost: the stand-in for the page-layout host application.
//
// Starts a host session, loads the plug-ins from the "Plug-Ins" folder beside
// the executable (or --plugins DIR), runs the start-up services, reports what
// it loaded, runs shutdown and exits.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "HexText.h"
#include "HostSession.h"

namespace {

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

std::vector<std::string> SplitList(const char* text) {
    std::vector<std::string> names;
    std::stringstream in(text);
    for (std::string name; std::getline(in, name, ',');) {
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: layouthost [--plugins DIR] [--only NAME,...] [--exclude NAME,...]\n"
                 "  --plugins DIR   load plug-ins from DIR instead of the \"Plug-Ins\" folder\n"
                 "  --only LIST     load only these plug-ins (file names without .so)\n"
                 "  --exclude LIST  do not load these plug-ins\n");
}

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

int main(int argc, char** argv) {
    host::HostOptions options;
    options.plugInFolder = ExecutableFolder() / "Plug-Ins";
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(arg, "--plugins") && hasValue) {
            options.plugInFolder = argv[++i];
        } else if (!std::strcmp(arg, "--only") && hasValue) {
            options.only = SplitList(argv[++i]);
        } else if (!std::strcmp(arg, "--exclude") && hasValue) {
            options.exclude = SplitList(argv[++i]);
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
    session->RunStartup();
    Report(*session, options.plugInFolder);
    session->RunShutdown();
    return 0;
}
