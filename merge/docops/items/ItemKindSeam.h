// The kind filter of collected page items.
//
// Seam: held here until `ItemMatchesKind` gets its script-module item test
// and link check with the frame suite's document operations; sequencing
// by position already collects through it.
// This stand-in judges by kind alone and lets every group take part while
// groups are kept whole.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// kind: 1 frames of any kind, 2 text frames, 3 frames without text,
// 4 groups. 1 when the item takes part.
int16_t ItemMatchesKind(const UIDRef& item, int32_t kind, int16_t keepGroups);
