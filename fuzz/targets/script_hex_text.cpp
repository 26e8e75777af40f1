// Hexadecimal block text a script sets on a page item's slug property: the
// text is read into bytes, and what was read writes back as the same bytes.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "HexText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> bytes;
    if (!host::BytesFromHex(std::string_view(reinterpret_cast<const char*>(data), size), &bytes)) {
        if (!bytes.empty()) std::abort();
        return 0;
    }
    std::vector<uint8_t> again;
    if (!host::BytesFromHex(host::HexFromBytes(bytes), &again) || again != bytes) std::abort();
    return 0;
}
