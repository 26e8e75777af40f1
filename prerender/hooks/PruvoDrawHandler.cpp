/*
 * Filters the host's drawing while an export is active, by answering 1 for items to suppress and 0
 * for the rest. Start makes one handler and keeps it in a function-local static with the
 * dispatcher it was registered on; Stop uses that pair to undo it.
 */
#include "hooks/PruvoDrawHandler.h"

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "DrawEventDispatcher.h"
#include "IDrwEvtHandlerObject.h"
#include "InterfacePtr.h"
#include "PDFExportIDs.h"
#include "PlugInRegistration.h"
#include "PruvoIDs.h"
#include "core/PruvoGlobals.h"

namespace {

class PruvoDrawHandler : public CPMUnknown<IDrwEvtHandlerObject> {
public:
    using CPMUnknown::CPMUnknown;

    void Register(DrawEventDispatcher& dispatcher) override { dispatcher.Register(this, kDrawShapeEvent, 1); }
    void Unregister(DrawEventDispatcher& dispatcher) override { dispatcher.Unregister(this, kDrawShapeEvent); }

    int32_t HandleDrawEvent(int32_t event, const DrawEventData& data) override {
        const PruvoExportState& state = Pruvo().exportState;
        if (!state.active || event != kDrawShapeEvent || (data.flags & kDrawForOutputFlag) == 0) return 0;
        const UIDList& list = state.drawList;
        // An empty list filters nothing, and items of another database are left to the host, since
        // UIDs only compare within one database.
        if (list.IsEmpty() || data.item.GetDataBase() != list.GetDataBase()) return 0;
        return list.Contains(data.item.GetUID()) ? 0 : 1;
    }
};

struct HeldHandler {
    InterfacePtr<IDrwEvtHandlerObject> handler;
    DrawEventDispatcher* dispatcher = nullptr;
};

HeldHandler& Held() {
    static HeldHandler held;
    return held;
}

}  // namespace

REGISTER_IMPLEMENTATION(PruvoDrawHandler, kPruvoPrefix + 0x1B);

IDrwEvtHandlerObject* HeldPruvoDrawHandler() { return Held().handler.get(); }

void StartPruvoDrawHandler(DrawEventDispatcher* dispatcher) {
    // A repeated start first unregisters the handler of the previous one.
    StopPruvoDrawHandler();
    if (dispatcher) dispatcher->HandleOperation(kDrawEventStartupOp);
    HeldHandler& held = Held();
    held.handler.reset(CreateObject2<IDrwEvtHandlerObject>(kPruvoDrawHandlerBoss));
    // The dispatcher is remembered only after registration, so Stop never unregisters a handler
    // that wasn't registered.
    if (held.handler && dispatcher) {
        held.handler->Register(*dispatcher);
        held.dispatcher = dispatcher;
    }
}

void StopPruvoDrawHandler() {
    HeldHandler& held = Held();
    // Unregistering comes before the release, while the handler still exists; the raw dispatcher
    // pointer must stay valid until then.
    if (held.handler && held.dispatcher) held.handler->Unregister(*held.dispatcher);
    held.dispatcher = nullptr;
    held.handler.reset();
}
