// TiffImage: baseline TIFF pictures decoded for placing: one image (the
// first), in strips, 8 bits per sample, grey (either photometric), RGB or
// CMYK, chunky, uncompressed, PackBits, LZW or Deflate, with or without the
// horizontal predictor, an extra sample as alpha. Anything else is refused
// with a message. Every offset and count is checked against the data, and
// a picture larger than 2^31 bytes decoded is refused.
#pragma once

#include <cstdint>
#include <string>

#include "HostExport.h"

namespace host::pdf {

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;  // 1 grey, 3 RGB, 4 CMYK
    std::string pixels;      // width * height * components bytes, rows top down
    std::string alpha;       // width * height bytes, or empty
};

HOST_API bool DecodeTiff(const std::string& data, DecodedImage* image, std::string* error);

}  // namespace host::pdf
