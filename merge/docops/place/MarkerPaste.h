// Pasting the clipboard's one picture into a frame, as the marker images
// do: the clipboard controller's current data (a private scrap while one is
// set, so the user's clipboard is neither read nor written), the frame's
// checks, the host's paste-into command in a sequence of its own, and the
// pasted content aligned to the frame's top-left. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"

class IClipboardData;

// 0 pasted; 1 without a clipboard controller or when nothing was pasted;
// else the controller's or the command's answer.
int16_t PasteClipboardIntoItem(const UIDRef& target);
// 1 when the clipboard data's one item can go into the frame: the frame
// has a path with an area, is no text frame, and its own check agrees.
int16_t CanPasteIntoFrame(const UIDRef& frame, IClipboardData* data);
// A frame's content (or a picture) moved to the frame's top-left.
void AlignPastedContent(const UIDRef& item);
