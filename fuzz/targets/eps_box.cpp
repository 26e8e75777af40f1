// Placed EPS: the bounding box and the needed fonts from the DSC comments
// (text or binary EPS).
#include <cmath>
#include <cstdlib>

#include "PlaceReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    PMRect box;
    // A box read has finite sides in order.
    if (host::place::ReadEpsBox(data, size, &box) &&
        !(std::isfinite(box.Left()) && std::isfinite(box.Top()) && std::isfinite(box.Right()) &&
          std::isfinite(box.Bottom()) && box.Right() >= box.Left() && box.Bottom() >= box.Top()))
        std::abort();
    std::vector<std::string> fonts;
    host::place::ReadEpsFonts(data, size, &fonts);
    return 0;
}
