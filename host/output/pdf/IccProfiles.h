// IccProfiles: the ICC colour profiles a PDF needs: the ones pictures carry
// (JPEG APP2 "ICC_PROFILE" segments, the PNG iCCP chunk) so that their
// colours stay as made, and what a profile's header says of itself. Reads
// outside input: every length is checked against the data, and a profile
// is at most 8 MB.
#pragma once

#include <cstdint>
#include <string>

#include "HostExport.h"

namespace host::pdf {

// The profile embedded in a JPEG file, or empty when it has none (or its
// segments are incomplete).
HOST_API std::string JpegIccProfile(const std::string& data);
// The profile of a PNG file's iCCP chunk, inflated; empty when none.
HOST_API std::string PngIccProfile(const std::string& data);

struct IccHeader {
    int32_t components = 0;  // 1 grey, 3 RGB, 4 CMYK; 0 another space
    bool output = false;     // device class "prtr": an output profile
};
// False for data that is no ICC profile.
HOST_API bool ReadIccHeader(const std::string& profile, IccHeader* header);

}  // namespace host::pdf
