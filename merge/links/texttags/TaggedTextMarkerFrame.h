// The marker frame of tagged text: a text frame, made outside the system,
// that marks a document whose text carries text tags.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// 1 for the marker frame: an unlocked text frame stroked with the swatch
// "C=0 M=100 Y=0 K=0" at 10 points (within 1e-8), its stroke set inside
// (alignment 1), whose story holds "_KVTTAGGEDTEXT_"; 0 otherwise, and
// whenever one step cannot be asked.
int16_t IsTaggedTextMarkerFrame(const UIDRef& item);
