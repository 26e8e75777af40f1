// Embedding a frame's placed graphic in the document, so that its file may
// go afterwards (a picture placed from a temporary file). Runs inside the
// caller's sequence; main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// For a frame whose first child is a placed graphic with a link to a file:
// the host's embed (one undo step), its result. 0 when there is nothing to
// embed (no content, no link, or embedded already); 1 when the frame
// cannot be read.
int32_t EmbedPlacedGraphicLink(const UIDRef& frame);
