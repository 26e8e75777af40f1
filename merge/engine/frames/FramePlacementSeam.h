// The calls the frame pull places and asks through. They default to the
// document operations (PlaceGraphicFile, PlaceFileInFrame, the marker
// images of DrawItemMarker) and the run's missing-link question
// (AskMissingLinkAction); tests install their own through FramePlacement()
// and put the defaults back with ResetFramePlacement().
//
// Inserted items are counted into the document walker's counter
// (WalkAddedItemCount). Seam: the output type is held here until the merge
// run ([merge run]) owns it (default: no output). Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"

struct ExtractionRecord;

struct FramePlacementProcs {
    // 0 placed, 1001 unreadable, 1002 another PDF page than `pdfPage` shown.
    int16_t (*placeGraphicFile)(const UIDRef& frame, const IDFile& file, int16_t picturePosition, bool barcodeFile,
                                int32_t pdfPage, int32_t pdfCropTo, int16_t pdfTransparent, int16_t hAlign,
                                int16_t vAlign) = nullptr;
    // An item group through the item-group plug-in: 0 placed (with the
    // number of items added), else the plug-in's failure.
    int32_t (*placeFileInFrame)(const UIDRef& frame, int32_t placedKind, const IDFile& file, const PMString& path,
                                const uint8_t* key, const ExtractionRecord* extraction, int32_t* addedCount) = nullptr;
    // A message box over a frame that shows no text.
    void (*showMessageInFrame)(const UIDRef& frame, const PMString& text, int32_t pdfPage) = nullptr;
    // The merge's missing-link choice for the link's extraction record and
    // the item's page (both length-prefixed): 0 not in use, else *answer 1
    // keep, 2 remove, 3 replace.
    int16_t (*askMissingLinkAction)(int16_t* answer, const uint8_t* dataText, const uint8_t* pageName) = nullptr;
    // Items the walker must not visit as members of the group it walks.
    void (*addWalkerInsertedItems)(int32_t count) = nullptr;
    // The output type of the running output (0 none).
    int32_t outputTypeCode = 0;
};

FramePlacementProcs& FramePlacement();
void ResetFramePlacement();
