// The pdfImportOptions text a frame carries: any bytes are read without
// fault, and what is read back from the writer's own text is what was
// written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "docops/marks/PdfImportOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    int32_t page = 1, crop = 0;
    int16_t transparent = 0;
    ReadPdfImportOptions(reinterpret_cast<const char*>(data), size, &page, &crop, &transparent);
    if (transparent != 0 && transparent != 1) {
        std::fprintf(stderr, "transparent flag %d\n", transparent);
        std::abort();
    }
    std::string text;
    WritePdfImportOptions(page, crop, transparent, &text);
    int32_t page2 = 0, crop2 = 0;
    int16_t transparent2 = 5;
    ReadPdfImportOptions(text, &page2, &crop2, &transparent2);
    if (page2 != page || crop2 != crop || transparent2 != transparent) {
        std::fprintf(stderr, "round trip changed %s\n", text.c_str());
        std::abort();
    }
    return 0;
}
