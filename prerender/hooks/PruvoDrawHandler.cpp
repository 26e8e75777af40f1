#include "hooks/PruvoDrawHandler.h"

#include <memory>

#include "DrawEventDispatcher.h"
#include "PDFExportIDs.h"
#include "core/PruvoGlobals.h"

namespace {

std::unique_ptr<PruvoDrawHandler>& PruvoHandler() {
    static std::unique_ptr<PruvoDrawHandler> handler;
    return handler;
}

DrawEventDispatcher*& PruvoHandlerDispatcher() {
    static DrawEventDispatcher* dispatcher = nullptr;
    return dispatcher;
}

}  // namespace

void PruvoDrawHandler::Register(DrawEventDispatcher& dispatcher) { dispatcher.Register(this, kDrawShapeEvent, 1); }

void PruvoDrawHandler::Unregister(DrawEventDispatcher& dispatcher) { dispatcher.Unregister(this, kDrawShapeEvent); }

int32_t PruvoDrawHandler::HandleDrawEvent(int32_t event, const DrawEventData& data) {
    const PruvoExportState& state = Pruvo().exportState;
    if (!state.active || event != kDrawShapeEvent || (data.flags & kDrawForOutputFlag) == 0) return 0;
    const UIDList& list = state.drawList;
    if (list.IsEmpty() || data.item.GetDataBase() != list.GetDataBase()) return 0;
    return list.Contains(data.item.GetUID()) ? 0 : 1;
}

PruvoDrawHandler* HeldPruvoDrawHandler() { return PruvoHandler().get(); }

void StartPruvoDrawHandler(DrawEventDispatcher* dispatcher) {
    StopPruvoDrawHandler();
    if (dispatcher) dispatcher->HandleOperation(kDrawEventStartupOp);
    PruvoHandler() = std::make_unique<PruvoDrawHandler>();
    if (dispatcher) {
        PruvoHandler()->Register(*dispatcher);
        PruvoHandlerDispatcher() = dispatcher;
    }
}

void StopPruvoDrawHandler() {
    if (PruvoHandler() && PruvoHandlerDispatcher()) PruvoHandler()->Unregister(*PruvoHandlerDispatcher());
    PruvoHandlerDispatcher() = nullptr;
    PruvoHandler().reset();
}
