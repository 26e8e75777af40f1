// DriverDrawHandler: the driver's draw-event handler, created at start-up
// and registered with the host's draw-event dispatcher for the four draw
// events (priority 1 each). It draws everything; the record-range export
// gives it its filter.
#pragma once

#include <cstdint>

#include "IDrwEvtHandler.h"

class DrawEventDispatcher;

class DriverDrawHandler : public IDrwEvtHandler {
public:
    void Register(DrawEventDispatcher& dispatcher);
    void Unregister(DrawEventDispatcher& dispatcher);
    int32_t HandleDrawEvent(int32_t event, const DrawEventData& data) override;
};
