// PngImage: PNG pictures decoded for placing (grey or RGB, 8 bits, alpha
// kept apart), through libpng; a picture larger than 2^31 bytes decoded is
// refused with a message.
#pragma once

#include <string>

#include "HostExport.h"
#include "TiffImage.h"

namespace host::pdf {

HOST_API bool DecodePng(const std::string& data, DecodedImage* image, std::string* error);

}  // namespace host::pdf
