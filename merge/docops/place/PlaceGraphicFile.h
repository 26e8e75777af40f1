// Placing a file into an existing frame: the import, the place into the
// frame, fitting and alignment by the link's picture options, with the
// frame's lock, its picture's clip settings and the host's PDF place
// preferences kept as they were on every way out.
//
// Runs inside the caller's command sequence and opens none. A failing host
// command leaves the host's error code set, so that the caller's sequence
// rolls back; the lock, clip settings and preferences are put back before
// the call returns all the same. Only an existing, regular local file is
// placed: a URL reaches this only as the file the asset resolution
// downloaded. Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "IDataBase.h"
#include "K2Vector.h"
#include "PMPoint.h"
#include "UID.h"

// Results besides 0 and the host's error codes.
inline constexpr int32_t kPlaceImportFailed = 1001;
inline constexpr int32_t kPlacePDFPageDiffers = 1002;

// Fit types (the link's picture position): 0 content to frame; 1 centre;
// 2 and 5..7 proportionally, then centred; 3 frame to content; 4 none (the
// frame is not emptied first either); 8 fill proportionally.
//
// 0 done (also when `frame` is null or names UID 0: nothing is placed);
// 1001 the file cannot be read or imported; 1002 a PDF page other than
// `pdfPage` was placed (the file has fewer pages; the content stays); the
// host's error code when emptying the frame or the place command fails.
// `pdfCrop` 1..7 a crop choice (PDFPlaceSettings.h), 0 the host's crop.
// `hAlign`, `vAlign`: 1 left/top, 2 centre, 3 right/bottom, else as fitted.
int32_t PlaceGraphicFile(IDataBase* db, const IDFile& file, const UID* frame, const UID* parent,
                         const K2Vector<PMPoint>* points, int32_t uiFlags, int32_t importA, int32_t importB,
                         int32_t importC, int16_t fitType, int16_t reserved, int16_t updateLink, int32_t pdfPage,
                         int32_t pdfCrop, int16_t pdfTransparent, int16_t hAlign, int16_t vAlign);
