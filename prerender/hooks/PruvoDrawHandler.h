// PruvoDrawHandler: the draw-event handler that Pruvo creates at start-up
// and registers with the host's draw-event dispatcher for draw event 10518
// (priority 1). While a run export is active and draws for output, it keeps
// every item of the draw list's document that is not on the list out;
// otherwise the host draws normally.
#pragma once

#include <cstdint>

#include "IDrwEvtHandler.h"

class DrawEventDispatcher;

class PruvoDrawHandler : public IDrwEvtHandler {
public:
    void Register(DrawEventDispatcher& dispatcher);
    void Unregister(DrawEventDispatcher& dispatcher);
    int32_t HandleDrawEvent(int32_t event, const DrawEventData& data) override;
};

// The handler start-up made (null before start-up and after shutdown).
PruvoDrawHandler* HeldPruvoDrawHandler();
// Start-up: the dispatcher's start-up operation, then the handler made and
// registered. Shutdown: unregistered and released.
void StartPruvoDrawHandler(DrawEventDispatcher* dispatcher);
void StopPruvoDrawHandler();
