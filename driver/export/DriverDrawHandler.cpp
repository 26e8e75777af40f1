/*
 * Lets the listed items draw and keeps the rest out: outside the OPS format, the handler registers
 * for four events but filters on the shape-draw event, returning 1 to suppress an item and 0 to
 * let it pass.
 */
#include "DriverDrawHandler.h"

#include "DrawEventDispatcher.h"
#include "DriverBuild.h"
#include "ExportState.h"
#include "OPSDrawMessages.h"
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

int32_t DriverDrawHandler::HandleDrawEvent(int32_t event, const DrawEventData& data) {
    if (kDriverBuild.format == DriverFormat::OPS) return HandleOPSDrawEvent(event, data, &openCacheForm_);
    const ExportState& state = GetExportState();
    if (!state.active || event != kDrawShapeEvent || (data.flags & kDrawForOutputFlag) == 0) return 0;
    const UIDList& list = state.filterItems;
    if (list.Length() == 0) return 0;
    // A UID means something only inside its own database, so items of another document pass before
    // UIDs are compared.
    if (data.item.GetDataBase() != list.GetDataBase()) return 0;
    return list.Contains(data.item.GetUID()) ? 0 : 1;
}
