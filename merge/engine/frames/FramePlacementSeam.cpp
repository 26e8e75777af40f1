/*
 * Supplies the table of functions through which the frame pull places files, shows messages and
 * asks about missing links. Small adapters fit the longer document operations to the table's
 * signatures. The table is one shared object, filled with the defaults on first use and handed out
 * by reference, so an overwritten member stays in force for later callers. A reset assigns the
 * whole table, which also sets the output type back to 0.
 */
#include "engine/frames/FramePlacementSeam.h"

#include "docops/place/MarkerImages.h"
#include "docops/place/PlaceFileInFrame.h"
#include "docops/place/PlaceGraphicFile.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/walk/MissingLinkAction.h"
#include "records/definitions/RecordDefinition.h"

namespace {

int16_t PlaceGraphic(const UIDRef& frame, const IDFile& file, int16_t picturePosition, bool barcodeFile,
                     int32_t pdfPage, int32_t pdfCropTo, int16_t pdfTransparent, int16_t hAlign, int16_t vAlign) {
    const UID uid = frame.GetUID();
    const int32_t result = PlaceGraphicFile(frame.GetDataBase(), file, &uid, nullptr, nullptr, 0, 1, 0, 0,
                                            picturePosition, barcodeFile ? 1 : 0, 0, pdfPage, pdfCropTo,
                                            pdfTransparent, hAlign, vAlign);
    // Other results are folded into one failure before the cast: cut to 16 bits, 65536 would
    // become 0 and pass as placed.
    if (result == 0 || result == kPlaceImportFailed || result == kPlacePDFPageDiffers)
        return static_cast<int16_t>(result);
    // A failing host command: the file could not be placed.
    return static_cast<int16_t>(kPlaceImportFailed);
}

int32_t PlaceGroup(const UIDRef& frame, int32_t placedKind, const IDFile& file, const PMString& path,
                   const uint8_t* key, const ExtractionRecord* extraction, int32_t* addedCount) {
    // Without an extraction record the box action, grouping and arrangement are all 0.
    const int16_t boxAction = extraction ? extraction->pictureBoxAction : 0;
    const uint8_t addToGroup = extraction ? extraction->addPicBoxToGroup : 0;
    const int16_t arrangement = extraction ? extraction->importPosition : 0;
    return PlaceFileInFrame(frame, placedKind, file, path, 0, 0, key, addedCount, boxAction, addToGroup, arrangement,
                            nullptr);
}

void ShowMessage(const UIDRef& frame, const PMString& text, int32_t pdfPage) {
    DrawItemMarker(frame, text, 1, 1, pdfPage);
}

// The walker steps over the items inserted beside the one it visits.
void CountWalkerInsertedItems(int32_t count) { WalkAddedItemCount += count; }

FramePlacementProcs Defaults() {
    return FramePlacementProcs{PlaceGraphic, PlaceGroup, ShowMessage, AskMissingLinkAction,
                               CountWalkerInsertedItems, 0};
}

}  // namespace

FramePlacementProcs& FramePlacement() {
    static FramePlacementProcs procs = Defaults();
    return procs;
}

void ResetFramePlacement() { FramePlacement() = Defaults(); }
