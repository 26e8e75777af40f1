// Document files as they come: the input is the whole file, opened and (when
// it opens) closed again.
#include "DocumentOpen.h"
#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    if (size > (1u << 20)) return 0;
    const std::string path = (fuzzing::Scratch() / "fuzz.indd").string();
    fuzzing::WriteBytes(path, data, size);
    fuzzing::OpenAndCloseDocument(path);
    return 0;
}
