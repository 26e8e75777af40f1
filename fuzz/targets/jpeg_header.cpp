// JPEG markers read for passing a placed JPEG through: the input is the file.
#include <cstdint>
#include <string>

#include "JpegHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    host::pdf::JpegHeader header;
    std::string error;
    host::pdf::ReadJpegHeader(data, size, &header, &error);
    return 0;
}
