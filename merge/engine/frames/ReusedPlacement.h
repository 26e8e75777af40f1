// Placing a picture through the placed-picture cache: an equal placement
// already in the cache is only marked on the frame ('zvqI' {index, 0}) and
// costs no file read and no import; otherwise the file is placed and, when
// the frame then shows qualifying content, added to the cache and marked
// {index, 1}. Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"

struct PicturePlacement {
    int16_t picturePosition = 0;
    bool barcodeFile = false;
    int32_t pdfPage = -1;
    int32_t pdfCropTo = 0;
    int16_t pdfTransparent = 0;
    int16_t hAlign = 0, vAlign = 0;
};

// The placement's result (0, 1001, 1002); 0 for a frame only marked, with
// *reused set (may be null).
int16_t PlacePictureWithReuse(const UIDRef& frame, const IDFile& file, const PMString& path,
                              const PicturePlacement& placement, bool* reused);
