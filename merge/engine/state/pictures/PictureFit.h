// PictureFit: the picture-fit values a module-bus command sets for a job,
// and how far a frame reaches beyond its content grown by the margins or
// set to the fixed size. Lengths are points in spread coordinates; the
// values are 16.16 fixed point. Main thread only.
#pragma once

#include <cstdint>

#include "PMRect.h"
#include "UIDRef.h"

struct PictureFitValues {
    int32_t leftMargin = 0, rightMargin = 0;
    int32_t topMargin = 0, bottomMargin = 0;
    int32_t fixedWidth = 0, fixedHeight = 0;
};
// 0 at start-up.
PictureFitValues& PictureFit();

// The content grown by the margins, and the content resized about its
// centre to the fixed width and height.
PMRect GrowByMargins(const PMRect& content);
PMRect ResizeToFixedSize(const PMRect& content);

// Per edge (left, top, right, bottom), how far the frame reaches beyond its
// first child's bounds grown by the margins (FitRectToFrame) or resized to
// the fixed size (InsetRectToFrame); 0 where it does not, within 1e-8. All 0
// for a frame without content.
void FitRectToFrame(PMRect* edges, const UIDRef& frame);
void InsetRectToFrame(PMRect* edges, const UIDRef& frame);
