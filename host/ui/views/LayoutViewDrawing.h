// The drawing of a layout view: its current spread as its window shows it
// (the view's zoom, scroll and mirroring as its transform), each item's
// adornments after the item's content. The flags (DrawingConstants.h) say
// what kind of drawing it is; a preview (kDrawHideNonPrinting) leaves out
// what does not print. Headless, the port is a DisplayListPort.
#pragma once

#include "GraphicsPort.h"
#include "HostExport.h"
#include "IPMUnknown.h"
#include "PMMatrix.h"

namespace host::ui {

// The view's pasteboard-to-window matrix; identity when `view` has no
// transform.
HOST_API PMMatrix PasteboardToWindowMatrix(const IPMUnknown* view);

// False when `view` is no layout view or shows no spread.
HOST_API bool DrawLayoutView(const IPMUnknown* view, GraphicsPort* port, int32_t drawFlags);

}  // namespace host::ui
