// The clip settings of a frame's picture (its first child): read, and set
// through the host's clip-settings command, one undo step inside the
// caller's sequence. Main thread only.
#pragma once

#include <cstdint>

#include "IClipSettings.h"
#include "UIDRef.h"

// The clip type of the frame's first child (0 none), its settings into
// `values` when given; 0 with `values` untouched when the frame has no
// child or the child no settings.
int32_t GetFrameClipSettings(const UIDRef& frame, ClipValues* values);
// Gives the frame's first child `type` and `values`; the index kept is the
// path index for type 3, the channel index for type 2, else -1. Nothing
// (1) when the frame has no child or the command cannot be made; else the
// command's result.
int32_t SetFrameClipSettings(const UIDRef& frame, int32_t type, const ClipValues& values);
