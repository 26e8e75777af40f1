// Page-item utilities: geometry. Lengths are points; pasteboard, spread and
// page spaces as the host defines them.
#pragma once

#include <cstdint>

#include "PMRect.h"
#include "UIDRef.h"
#include "strings/PStr255.h"

// Two lengths, angles or sizes closer than this count as the same.
inline constexpr double kGeometryTolerance = 1e-8;

// The item's painted bounds on the pasteboard; unchanged without geometry.
void ComputePasteboardBounds(const UIDRef& item, PMRect* bounds);
// kind 0, 1: as given; 2: the owner page's space; 3: the spread's; 4: the
// pasteboard's. `rect` (the item's inner space) is changed in place and
// copied to `out`; its sides go to the outs given. 1 for an item without
// hierarchy or geometry or any other kind.
int32_t TransformItemRect(int32_t kind, const UIDRef& item, PMRect* rect, PMRect* out, PMReal* left,
                          PMReal* right, PMReal* top, PMReal* bottom);
// The rotation as the transform reports it, an angle a > 0 read as 360 - a.
PMReal GetItemRotation(PMReal* angle, const UIDRef& item);
// Turns the item by -`angle` about the centre of its preferred bounds, so
// that the negated reading of GetItemRotation takes it back to 0 degrees.
// 0, or the host's error (the global error code is then cleared).
int32_t RotateItemAboutCentre(const UIDRef& item, PMReal angle);
// For an item beside its spread's pages: the document index of the first
// page with "0x1B9E00kVNCVLeftPasteboardString" in `side` when it lies left
// of the pages, of the last page with "0x1B9E00kVNCVRightPasteboardString"
// when right of them; -1 and an empty text otherwise.
int32_t GetPasteboardSide(const UIDRef& item, unsigned char* side);
// The name of the page the item lies on, as a report shows it; for an item
// beside the pages the pasteboard side it lies on. Empty when neither.
void GetItemReportPageName(const UIDRef& item, unsigned char* pageName);
