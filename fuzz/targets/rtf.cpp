// RTF import: the input is the file's bytes.
#include <string_view>

#include "FuzzHost.h"
#include "TextImport.h"

// Passes the same bytes to the RTF check and then the parser, which runs whatever the check finds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::StartHost(false);
    // An input of exactly 262,144 bytes is still parsed.
    if (size > (1u << 18)) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    host::TaggedText text;
    std::string error;
    host::CanImportRtf(bytes);
    host::ParseRtf(bytes, &text, &error);
    return 0;
}
