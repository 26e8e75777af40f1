// Job descriptions of the demo runner: the input is the text of a job.json;
// it is parsed, and what parses is resolved against two empty folders (so
// every path is checked and refused, never followed out of them).
#include <cstdlib>
#include <filesystem>
#include <string>

#include "JobDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    JobDescription job;
    std::string error;
    if (!ParseJobDescription(std::string(reinterpret_cast<const char*>(data), size), &job, &error)) return 0;
    static const std::filesystem::path root = [] {
        std::filesystem::path folder = std::filesystem::temp_directory_path() / "corvane-fuzz-job";
        std::filesystem::create_directories(folder / "example");
        std::filesystem::create_directories(folder / "run");
        return folder;
    }();
    ResolvedJob resolved;
    ResolveJobPaths(job, root / "example", root / "run", &resolved, &error);
    return 0;
}
