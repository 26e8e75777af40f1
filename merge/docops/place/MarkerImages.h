// Marker images: a short text shown inside a picture frame as a picture,
// without changing the frame's geometry, links or place. The text is set
// in a temporary text frame of the frame's size on a 20 % background,
// sized to fill it, drawn as a snapshot and pasted into the frame from a
// private scrap (the user's clipboard stays as it was); the temporary
// frame is deleted. The frame is turned upright and unlocked for the time
// of the operation and gets its rotation and lock back on every way out.
// Runs inside the caller's sequence; no message is shown. Main thread only.
#pragma once

#include <cstdint>

#include "ITextModel.h"
#include "PMString.h"
#include "UIDRef.h"

// The text sizes tried: point size and leading from 1 up to 36; with
// `shrink`, down to no less than 10 to keep the text on one line.
inline constexpr double kMarkerLargestSize = 36.0;
inline constexpr double kMarkerSmallestShrink = 10.0;

// On "Magenta" with `magenta`, else on "Black". `unused` is not read.
void DrawProofMarker(const UIDRef& frame, const PMString& text, int32_t unused, uint8_t magenta, uint8_t shrink);
// The picture markers: during an output run that reuses pictures, a frame
// whose marker equals one drawn before (same text, key and geometry) is
// only tagged with that entry ('zvqI' = {index, 0}); a drawn one is
// recorded and tagged {index, 1}. Anchored frames are always drawn.
void DrawItemMarker(const UIDRef& frame, const PMString& text, int32_t unused, uint8_t magenta, int32_t key);

// 1 when a paragraph of the story runs over more than one line, else 0.
int16_t TextWraps(ITextModel* model);

// Sizes the whole text of the story as a marker's: grows point size and
// leading from 1 while it is not overset (one step back when it is), up to
// 36; with `shrink`, then smaller while it wraps, not below 10. Answers the
// size the text is set at (0 when nothing could be applied).
double FitMarkerText(ITextModel* model, bool shrink);
