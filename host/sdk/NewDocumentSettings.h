// NewDocumentSettings: what a new document is made with. Lengths are points.
// The defaults give a 612 x 792 pt (US Letter) document of one page, one
// page per spread, all margins 0.
#pragma once

#include <cstdint>

struct NewDocumentSettings {
    double pageWidth = 612.0;
    double pageHeight = 792.0;
    double marginTop = 0.0;
    double marginLeft = 0.0;
    double marginBottom = 0.0;
    double marginRight = 0.0;
    bool wide = false;  // orientation: wide (landscape) or tall
    int32_t pageCount = 1;
    int32_t pagesPerSpread = 1;
};
