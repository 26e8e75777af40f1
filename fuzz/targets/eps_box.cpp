// Placed EPS: the bounding box and the needed fonts from the DSC comments
// (text or binary EPS).
#include "PlaceReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    PMRect box;
    host::place::ReadEpsBox(data, size, &box);
    std::vector<std::string> fonts;
    host::place::ReadEpsFonts(data, size, &fonts);
    return 0;
}
