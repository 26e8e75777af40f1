// Temporary seam: the test placement into the hidden scratch document
// belongs to [placing into frames] (merge/docops/place, where these are
// ProbePlaceFile and CloseProbeDocument of ProbePlace.h); its merge puts
// those calls in their place and removes this header.
//
// TestPlaceFile: 0 when the file placed, 2 when it does not exist, -1
// without a scratch document, else the place error. Until its owner lands
// nothing can be placed, so an existing file answers -1 and is never
// reported as verified. Both are weak so tests can stand in for the owner.
#pragma once

#include <cstdint>

#include "IDFile.h"

int32_t TestPlaceFile(const IDFile& file);
void CloseProcessingDocument();
