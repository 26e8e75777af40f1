// Type 1 font files split for embedding: the input is the font file.
#include <cstdint>
#include <string>

#include "Type1Program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    host::pdf::Type1Parts parts;
    std::string error;
    host::pdf::SplitType1Program(std::string(reinterpret_cast<const char*>(data), size), &parts, &error);
    return 0;
}
