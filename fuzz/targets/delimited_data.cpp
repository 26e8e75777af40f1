// Delimited data with its index build: the first byte chooses the field and
// record delimiters, the qualifier, the encoding and the key field; the rest
// is the data file. The index is built, opened and every record's fields are
// read through the engine's lookups. The same file is indexed again in
// memory on several threads, cut into parts of a few bytes, and the two
// index files must be the same bytes.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzHost.h"
#include "IndexFuzzSupport.h"
#include "memory/Pointers.h"
#include "records/datafiles/IndexFile.h"
#include "records/sources/FieldValues.h"
#include "records/sources/RecordEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(true);
    if (size < 1 || size > (1u << 18)) return 0;
    const uint8_t settings = data[0];
    RecordDefinition* definition = fuzzing::NewFuzzDefinition(settings);
    const std::string dataPath = (fuzzing::Scratch() / "data.txt").string();
    fuzzing::WriteBytes(dataPath, data + 1, size - 1);

    DataSource* source = nullptr;
    const bool built = fuzzing::BuildIndex(definition, dataPath, &source) == 0 && source && source->file;
    if (built) fuzzing::ReadEveryRecord(source, definition);
    auto bytes = [](const char* path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string one = built ? bytes(source->indexPath) : std::string();
    IndexBuildBuffers threaded = kDefaultIndexBuildBuffers;
    threaded.threads = 3;
    threaded.threadBytes = 1;
    IndexBuildBufferSizes() = threaded;
    DataSource* again = nullptr;
    if (built && fuzzing::BuildIndex(definition, dataPath, &again) == 0 && again && again->file &&
        bytes(again->indexPath) != one)
        __builtin_trap();  // the ways of building disagree
    ShutdownDataSources(0);
    DisposePtr(definition);
    return 0;
}
