/*
 * Registers one handler for the events in a shared table, so Unregister covers the same events as
 * Register. HandleDrawEvent answers 0 for every event without looking at its data.
 */
#include "DriverDrawHandler.h"

#include "DrawEventDispatcher.h"
#include "PDFExportIDs.h"

namespace {
constexpr int32_t kHandledEvents[] = {kDrawShapeEvent, kBeginShapeEvent, kEndShapeEvent, kDrawEvent};
}

void DriverDrawHandler::Register(DrawEventDispatcher& dispatcher) {
    for (int32_t event : kHandledEvents) dispatcher.Register(this, event, 1);
}

void DriverDrawHandler::Unregister(DrawEventDispatcher& dispatcher) {
    for (int32_t event : kHandledEvents) dispatcher.Unregister(this, event);
}

int32_t DriverDrawHandler::HandleDrawEvent(int32_t, const DrawEventData&) { return 0; }
