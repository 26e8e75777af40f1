/*
 * Asks the cache for a match on path, picture position and PDF page before calling the placement
 * seam; crop, transparency and alignment are not passed to that lookup.
 */
#include "engine/frames/ReusedPlacement.h"

#include "engine/frames/AddPlacedPictureToCache.h"
#include "engine/frames/FramePlacementSeam.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "records/utilities/ItemQueries.h"

int16_t PlacePictureWithReuse(const UIDRef& frame, const IDFile& file, const PMString& path,
                              const PicturePlacement& p, bool* reused) {
    if (reused) *reused = false;
    int32_t index = -1;
    if (FindCachedPlacement(frame, path, p.picturePosition, &index, p.pdfPage)) {
        MarkCachedPlacement(frame, index, 0);
        if (reused) *reused = true;
        return 0;
    }
    const int16_t result = FramePlacement().placeGraphicFile(frame, file, p.picturePosition, p.barcodeFile, p.pdfPage,
                                                             p.pdfCropTo, p.pdfTransparent, p.hAlign, p.vAlign);
    uint8_t flag = 0;
    // Caching depends on what the frame holds afterwards, not on result, which is returned
    // unchanged. A negative index from the add leaves nothing to mark.
    const int32_t info = GetPlacedGraphicInfo(frame, &flag);
    if (info == 0 || flag == 1) {
        const int32_t added = AddPlacedPictureToCache(frame, path, p.picturePosition, p.pdfPage);
        if (added >= 0) MarkCachedPlacement(frame, added, 1);
    }
    return result;
}
