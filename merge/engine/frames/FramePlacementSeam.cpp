#include "engine/frames/FramePlacementSeam.h"

namespace {

int16_t PlaceNothing(const UIDRef&, const IDFile&, int16_t, bool, int32_t, int32_t, int16_t, int16_t, int16_t) {
    return 0;
}
int32_t PlaceNoGroup(const UIDRef&, int32_t, const IDFile&, const PMString&, const uint8_t*, const ExtractionRecord*,
                     int32_t* addedCount) {
    if (addedCount) *addedCount = 0;
    return 0;
}
void ShowNoMessage(const UIDRef&, const PMString&, int32_t) {}
int16_t NoMissingLinkChoice(int16_t*) { return 0; }
void CountNothing(int32_t) {}

FramePlacementProcs Defaults() {
    return FramePlacementProcs{PlaceNothing, PlaceNoGroup, ShowNoMessage, NoMissingLinkChoice, CountNothing, 0};
}

}  // namespace

FramePlacementProcs& FramePlacement() {
    static FramePlacementProcs procs = Defaults();
    return procs;
}

void ResetFramePlacement() { FramePlacement() = Defaults(); }
