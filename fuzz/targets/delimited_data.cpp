// Delimited data with its index build: the first byte chooses the field and
// record delimiters, the qualifier, the encoding and the key field; the rest
// is the data file. The index is built, opened and every record's fields are
// read through the engine's lookups.
#include <cstring>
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
    if (fuzzing::BuildIndex(definition, dataPath, &source) == 0 && source && source->file)
        fuzzing::ReadEveryRecord(source, definition);
    ShutdownDataSources(0);
    DisposePtr(definition);
    return 0;
}
