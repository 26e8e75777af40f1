// Placed PDF: page count and page boxes through qpdf, then every crop code.
#include "PlaceReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20) || size < 1) return 0;
    // The first byte picks the page asked for.
    int32_t page = data[0] % 8 - 1, count = 0;
    host::place::PdfPageBoxes boxes;
    std::string error;
    if (host::place::ReadPdfPages(data + 1, size - 1, &page, &count, &boxes, &error)) {
        for (int32_t code = 0; code < 8; ++code) host::place::ChoosePdfBox(boxes, code);
    }
    return 0;
}
