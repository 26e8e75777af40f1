// JpegImage: JPEG pictures decoded through libjpeg (grey, RGB or CMYK, 8
// bits; Adobe CMYK turned back to plain inks). A picture larger than 2^30
// bytes decoded, or one libjpeg refuses, answers false.
#pragma once

#include <string>

#include "HostExport.h"
#include "TiffImage.h"

namespace host::pdf {

HOST_API bool DecodeJpeg(const std::string& data, DecodedImage* image);

}  // namespace host::pdf
