/*
 * Compares what MeasurePlacement reports for two items. ClonePreparation.cpp asks about the frame
 * values first and about the placed content only when the picture position is 4.
 */
#include "docops/clones/PlacementComparison.h"

#include <cmath>

#include "HostConstants.h"
#include "engine/state/pictures/PlacedPictureCache.h"

namespace {

constexpr double kTolerance = 1e-8;

// Strictly less, so a difference of exactly 1e-8 already counts as different.
bool Near(PMReal a, PMReal b) { return std::fabs(static_cast<double>(a - b)) < kTolerance; }

bool SameFour(const PMReal (&a)[4], const PMReal (&b)[4]) {
    for (int i = 0; i < 4; ++i)
        if (!Near(a[i], b[i])) return false;
    return true;
}

}  // namespace

bool ItemsHaveSameFrameValues(const UIDRef& a, const UIDRef& b) {
    PlacementGeometry first;
    PlacementGeometry second;
    // An item that cannot be measured counts as different, so CloneAssetUse passes over that
    // placement instead of sharing it.
    if (!MeasurePlacement(a, &first, true) || !MeasurePlacement(b, &second, true)) return false;
    return first.pageIndex == second.pageIndex && SameFour(first.frameTransform, second.frameTransform);
}

int16_t ArePlacementsEqual(const UIDRef& a, const UIDRef& b) {
    PlacementGeometry first;
    PlacementGeometry second;
    if (!MeasurePlacement(a, &first) || !MeasurePlacement(b, &second)) return 0;
    const bool firstEmpty = first.imageClass == kInvalidClass;
    const bool secondEmpty = second.imageClass == kInvalidClass;
    if (firstEmpty || secondEmpty) return firstEmpty && secondEmpty ? 1 : 0;
    if (first.imageClass != second.imageClass || !SameFour(first.imageTransform, second.imageTransform)) return 0;
    // The image's corner is kept relative to its frame's.
    const bool sameLeft = Near(first.frameBounds.Left() + first.imageBounds.Left(),
                               second.frameBounds.Left() + second.imageBounds.Left());
    // Frame tops of 100 and 90 with image tops of 5 and 15 both give 105 and match; right and
    // bottom edges are not compared.
    const bool sameTop = Near(first.frameBounds.Top() + first.imageBounds.Top(),
                              second.frameBounds.Top() + second.imageBounds.Top());
    return sameLeft && sameTop ? 1 : 0;
}
