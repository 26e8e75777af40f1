/*
 * Records a finished placement so that it can be found again by its cache index. The frame and its
 * first child are checked before anything is measured, and the entry is added last, so a failure
 * leaves the cache as it was. EndPlacedPictureReuse drops all entries, after which indexes handed
 * out earlier no longer hold.
 */
#include "engine/frames/AddPlacedPictureToCache.h"

#include "FileUtils.h"
#include "IHierarchy.h"
#include "ITransform.h"
#include "InterfacePtr.h"
#include "engine/state/pictures/PlacedPictureCache.h"

namespace {

bool HasTransform(const UIDRef& item) {
    InterfacePtr<ITransform> transform(InstantiateAs<ITransform>(item));
    return transform != nullptr;
}

// The first child, when the frame has a hierarchy and a child.
UIDRef PlacedContent(const UIDRef& frame) {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(frame));
    if (!hierarchy || hierarchy->GetChildCount() < 1) return UIDRef::gNull;
    return UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0));
}

}  // namespace

int32_t AddPlacedPictureToCache(const UIDRef& frame, const PMString& path, int16_t picturePosition, int32_t pdfPage) {
    if (!frame.GetDataBase() || !HasTransform(frame)) return -1;
    const UIDRef content = PlacedContent(frame);
    // PlacedContent gives the null reference for a frame without a child, and its UID is not
    // valid, so an empty frame ends here.
    if (!content.GetUID().IsValid() || !HasTransform(content)) return -1;
    PlacementGeometry geometry;
    if (!MeasurePlacement(frame, &geometry)) return -1;
    PlacedPictureList& cache = PlacedPictureCache();
    if (!cache.push_back(MakePlacedPictureEntry(geometry, path, picturePosition, pdfPage))) return -1;
    // The entry was added at the end: with three entries before, the new one has index 3.
    return cache.size() - 1;
}

int32_t AddPlacedPictureToCache(const UIDRef& frame, const IDFile& file, int16_t picturePosition, int32_t pdfPage) {
    return AddPlacedPictureToCache(frame, FileUtils::IDFileToPMString(file), picturePosition, pdfPage);
}

void EndPlacedPictureReuse() {
    ClearPlacedPictureCache();
    PlacedPictureOptions().reusePlacedPictures = 0;
    PlacedPictureOptions().matchPlacementGeometry = 0;
}
