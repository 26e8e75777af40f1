// Whether two page items would show a file the same way, as the preparing
// of preflight clones asks before it reuses one placement for another use.
// Measured with the picture cache's MeasurePlacement. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// True when both items lie on the same page index and their four frame
// values differ by less than 1e-8 each; false when either cannot be
// measured.
bool ItemsHaveSameFrameValues(const UIDRef& a, const UIDRef& b);
// 1 when neither holds a placed graphic, or both hold one of the same kind
// with the same four transform values and the same top and left edges in
// spread coordinates (each within 1e-8); else 0.
int16_t ArePlacementsEqual(const UIDRef& a, const UIDRef& b);
