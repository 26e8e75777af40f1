// Putting the prepared preflight clones onto their source items before a
// page is exported, and the two moves that placing and preparing clones
// use: one item's top-left corner onto another's, and an item pushed
// sideways off its spread onto the pasteboard. The moves run the host's
// transform-page-items command; they change only the item's position.
// Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// 0 when moved; 1 for a null reference or a missing geometry; else the
// command's error.
int32_t TransformItemToItem(const UIDRef& item, const UIDRef& target);
// The new left edge is the spread's right edge with `right` set, else the
// spread's left edge minus the item's width; the top stays. 1 for a null
// reference, an item on no spread or without geometry; else the command's
// result.
int32_t FitItemToBounds(const UIDRef& item, int32_t right);

// True when a page of the document carries page rules of kinds 23 or 24.
bool DocumentHasRulePages(const UIDRef* document);

// Moves every clone whose asset, placement and element are set onto its
// source item (first, then second item of the element; 0 moves nothing).
// A second item of a flagged placement then goes onto the source item's
// layer unless it is locked or lies on the pasteboard. A move that fails is
// written to the job log and the others go on. With `mode` pointing at 3
// the outs are filled (each may be null); other modes leave them. -1 for a
// missing document, else 0.
int16_t ApplyPreflightClones(const UIDRef* document, int16_t* noRulePages, const int32_t* mode,
                             int16_t* hasRulePages);
