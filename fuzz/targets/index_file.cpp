// Index files opened and looked up when damaged: the input is the whole
// index file of a small data file the target built at its start (the seeds
// are such files); its data-file path is pointed at that data file, so
// that the blocks and the lookups are reached, not just the header.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzHost.h"
#include "IndexFuzzSupport.h"
#include "memory/Pointers.h"
#include "records/datafiles/IndexFile.h"
#include "records/sources/RecordEngine.h"

namespace {

RecordDefinition* gDefinition = nullptr;
DataSource* gSource = nullptr;
std::string gDataPath;

void BuildOnce() {
    if (gSource) return;
    gDefinition = fuzzing::NewFuzzDefinition(0x11);  // comma, CR LF, qualifier
    gDataPath = (fuzzing::Scratch() / "index-data.csv").string();
    const std::string data = "1,alpha,\"x, y\"\r\n2,beta,z\r\n3,alpha,\"q\"\"q\"\r\n4,,w\r\n";
    fuzzing::WriteBytes(gDataPath, reinterpret_cast<const uint8_t*>(data.data()), data.size());
    fuzzing::BuildIndex(gDefinition, gDataPath, &gSource);
    // The seed of the corpus is this index file, kept when asked for.
    if (const char* keep = std::getenv("CORVANE_FUZZ_KEEP_INDEX"); keep && gSource)
        std::filesystem::copy_file(gSource->indexPath, keep, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(true);
    BuildOnce();
    if (!gSource || size > (1u << 18)) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t kPathAt = 256, kPathSize = 1024;
    if (bytes.size() >= kPathAt + kPathSize) {
        std::memset(bytes.data() + kPathAt, 0, kPathSize);
        std::memcpy(bytes.data() + kPathAt, gDataPath.data(), gDataPath.size());
    }
    CloseFileDataSource(&EngineWork.registry->pool, gSource, 0);
    fuzzing::WriteBytes(gSource->indexPath, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    FileDataSource* file = nullptr;
    DataSourceNode* node = EngineWork.registry;
    const int16_t status = OpenIndexFile(&node->pool, gSource, gDefinition, &file, 0);
    if (std::getenv("CORVANE_FUZZ_VERBOSE"))
        std::fprintf(stderr, "opened: %d, status %d, records %d\n", file != nullptr, status,
                     file ? CountIndexedRecords(file) : -1);
    if (status == 0 && file) fuzzing::ReadEveryRecord(gSource, gDefinition);
    CloseFileDataSource(&EngineWork.registry->pool, gSource, 0);
    return 0;
}
