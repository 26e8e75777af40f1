// TiffImage: TIFF pictures decoded for placing, the first image of a file.
// Baseline pictures (in strips, 8 bits per sample, grey of either
// photometric, RGB or CMYK, chunky, uncompressed, PackBits, LZW or Deflate,
// with or without the horizontal predictor, an extra sample as alpha) are
// decoded here, every offset and count checked against the data; the rest
// (16 and 1 bits per sample, fax Group 3 and 4, JPEG compression, palettes,
// tiles, planes) goes through libtiff and comes out as 8-bit grey or RGB.
// What neither reads is refused with a message that names it; a picture
// larger than 2^31 bytes decoded is refused.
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
