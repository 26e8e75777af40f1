// Job descriptions of the demo runner: the input is the text of a job.json;
// it is parsed, and what parses is resolved in a scratch folder: an example
// folder with the inputs the corpus names, and a run folder holding a link
// "up" that leads out of it to a folder beside it. Nothing may ever be made
// outside the run folder, and a refused description makes nothing at all.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "JobDescription.h"

namespace fs = std::filesystem;

namespace {

std::set<fs::path> Tree(const fs::path& root) {
    std::set<fs::path> paths;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        paths.insert(it->path());
    return paths;
}

// Made at the first input, removed when the process ends.
struct Scratch {
    Scratch() : root(fs::temp_directory_path() / ("corvane-fuzz-job-" + std::to_string(::getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root / "example" / "pictures");
        fs::create_directories(root / "run");
        fs::create_directories(root / "outside");
        for (const char* name : {"document.json", "price-list.ddf", "data.csv", "d", "x", "y"})
            std::ofstream(root / "example" / name) << "x";
        fs::create_directory_symlink("../outside", root / "run" / "up");
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    const fs::path root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    JobDescription job;
    std::string error;
    if (!ParseJobDescription(std::string(reinterpret_cast<const char*>(data), size), &job, &error)) return 0;
    static const Scratch scratch;
    const fs::path& root = scratch.root;
    const std::set<fs::path> before = Tree(root);
    ResolvedJob resolved;
    const bool ok = ResolveJobPaths(job, root / "example", root / "run", &resolved, &error);
    const std::set<fs::path> after = Tree(root);
    for (const fs::path& p : after) {
        if (before.count(p)) continue;
        const bool inRun = p.lexically_relative(root / "run").begin()->string() != "..";
        if (!ok || !inRun) {
            std::fprintf(stderr, "%s description made %s (%s)\n", ok ? "an accepted" : "a refused", p.c_str(),
                         error.c_str());
            std::abort();
        }
    }
    // The next input starts from the same folders.
    std::error_code ec;
    for (const fs::path& p : after)
        if (!before.count(p)) fs::remove_all(p, ec);
    return 0;
}
