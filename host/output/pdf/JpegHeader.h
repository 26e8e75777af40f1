// JpegHeader: what a PDF needs to know of a JPEG file to pass it through
// unchanged: its size, its components and whether its CMYK is stored
// inverted (files with an Adobe marker). Reads only the markers, with every
// length checked against the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "HostExport.h"

namespace host::pdf {

struct JpegHeader {
    int32_t width = 0;
    int32_t height = 0;
    int32_t components = 0;  // 1, 3 or 4
    int32_t bitsPerComponent = 8;
    bool adobe = false;      // an APP14 "Adobe" marker: CMYK is inverted
};

// False with `error` for data that is no JPEG we can pass through.
HOST_API bool ReadJpegHeader(const uint8_t* data, std::size_t size, JpegHeader* header, std::string* error);

}  // namespace host::pdf
