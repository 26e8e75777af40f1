// Translation tables: the input is a table file in the "TransTable" folder,
// loaded as the import table and applied to every byte value.
#include <string>

#include "FuzzHost.h"
#include "links/TransTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(true);
    if (size > (1u << 16)) return 0;
    char folder[1024] = {0};
    GetTransTableFolder(nullptr, folder, nullptr);
    fuzzing::WriteBytes(std::string(folder) + "/fuzz.txt", data, size);
    static const uint8_t name[] = "\x08" "fuzz.txt";
    ResetImportTransTable();  // read again whatever the file's date
    LoadImportTransTable(name);
    uint8_t bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i);
    int32_t length = 256;
    ApplyImportTransTable(bytes, &length);
    LoadImportTransTable(nullptr);
    return 0;
}
