// Adding a placement to the placed-picture cache, after the picture or the
// message box has been placed in the frame, and the end of a job's reuse.
//
// An entry needs the frame's transform, its hierarchy and a first child (the
// placed content) with a transform of its own; without them no entry is made
// and the caller marks nothing (the placement stands). Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"

// The new entry's index, or -1 when no entry was made (the frame lacks what
// an entry needs, or the cache cannot grow).
int32_t AddPlacedPictureToCache(const UIDRef& frame, const PMString& path, int16_t picturePosition, int32_t pdfPage);
// The same for a placed file, kept under its full path.
int32_t AddPlacedPictureToCache(const UIDRef& frame, const IDFile& file, int16_t picturePosition, int32_t pdfPage);

// The end of an output run: the cache emptied and both reuse options off.
void EndPlacedPictureReuse();
