// PPML containers as the demo runner reads them back: the input is the
// whole archive. Whatever it holds, the entries handed out end in the asked
// ending and never pass the limit together.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FuzzHost.h"
#include "ZipArchiveWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);  // it gives the scratch folder
    if (size > (1u << 20)) return 0;
    const std::string path = (fuzzing::Scratch() / "fuzz.zip").string();
    if (!fuzzing::WriteBytes(path, data, size)) return 0;
    constexpr uint64_t kLimit = 1u << 16;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string error;
    if (!ziparchive::ReadZipEntries(path, ".ppml", kLimit, &entries, error)) return 0;
    uint64_t total = 0;
    for (const auto& [name, bytes] : entries) {
        if (name.size() < 5 || name.compare(name.size() - 5, 5, ".ppml") != 0) std::abort();
        total += bytes.size();
    }
    if (total > kLimit) std::abort();
    return 0;
}
