// Baseline TIFF decoding for placed pictures: the input is the file.
#include <cstdint>
#include <string>

#include "TiffImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    host::pdf::DecodedImage image;
    std::string error;
    host::pdf::DecodeTiff(std::string(reinterpret_cast<const char*>(data), size), &image, &error);
    return 0;
}
