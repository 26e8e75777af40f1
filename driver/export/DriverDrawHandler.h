// DriverDrawHandler: the driver's draw-event handler, created at start-up
// and registered with the host's draw-event dispatcher for the four draw
// events (priority 1 each). While the driver's own export or print runs
// with a page-filter item list, it keeps every item of the list's document
// that is not on the list out of the output; otherwise it changes nothing.
// The optimised-PostScript build's handler also writes the shape messages
// of every item it sees drawn (OPSDrawMessages.h).
#pragma once

#include <cstdint>

#include "IDrwEvtHandler.h"

class DrawEventDispatcher;

class DriverDrawHandler : public IDrwEvtHandler {
public:
    void Register(DrawEventDispatcher& dispatcher);
    void Unregister(DrawEventDispatcher& dispatcher);
    int32_t HandleDrawEvent(int32_t event, const DrawEventData& data) override;

private:
    // The optimised-PostScript build: an image-cache form is open.
    bool openCacheForm_ = false;
};
