// PruvoDrawHandler: the draw-event handler that Pruvo's start-up makes
// through the host (class kPruvoDrawHandlerBoss, interface 5662) and
// registers with the host's draw-event dispatcher for draw event 10518
// (priority 1). While a run export is active and draws for output, it keeps
// every item of the draw list's document that is not on the list out;
// otherwise the host draws normally.
#pragma once

class DrawEventDispatcher;
class IDrwEvtHandlerObject;

// The handler start-up made, without a reference (null before start-up and
// after shutdown).
IDrwEvtHandlerObject* HeldPruvoDrawHandler();
// Start-up: the dispatcher's start-up operation, then the handler made and
// registered. Shutdown: unregistered and released.
void StartPruvoDrawHandler(DrawEventDispatcher* dispatcher);
void StopPruvoDrawHandler();
