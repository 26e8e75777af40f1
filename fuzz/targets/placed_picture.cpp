// Placed pictures: the kind from the signature, then the PNG, JPEG and TIFF
// header readers on the same bytes.
#include "PlaceReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    host::place::DetectFileKind(data, size, "fuzz.eps");
    host::place::PictureHeader header;
    std::string error;
    host::place::ReadPngHeader(data, size, &header, &error);
    host::place::ReadJpegHeader(data, size, &header, &error);
    host::place::ReadTiffHeader(data, size, &header, &error);
    return 0;
}
