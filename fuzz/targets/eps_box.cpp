// Placed EPS: the bounding box from the DSC comments (text or binary EPS).
#include "PlaceReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    PMRect box;
    host::place::ReadEpsBox(data, size, &box);
    return 0;
}
