// The ICC profiles a placed picture carries: the JPEG APP2 segments and the
// PNG iCCP chunk are found and joined or inflated, and the header of what
// comes out is read: the input is the picture file.
#include <cstdint>
#include <string>

#include "IccProfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    host::pdf::IccHeader header;
    host::pdf::ReadIccHeader(host::pdf::JpegIccProfile(bytes), &header);
    host::pdf::ReadIccHeader(host::pdf::PngIccProfile(bytes), &header);
    host::pdf::ReadIccHeader(bytes, &header);
    return 0;
}
