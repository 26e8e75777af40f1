// An outside client's text-stamping job for the PDF driver: JSON text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "StampJob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20) + 16) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<StampItem> items;
    ParseStampJob(text, items);
    for (const StampItem& item : items) StampStyleBits(item.fontName);
    return 0;
}
