// A draw-event handler that is a host object of the test plug-in, made by
// its class: registered, it keeps every item out.
#include "CPMUnknown.h"
#include "DrawEventDispatcher.h"
#include "IDrwEvtHandlerObject.h"
#include "PlugInRegistration.h"

namespace {

class TestDrawHandler : public CPMUnknown<IDrwEvtHandlerObject> {
public:
    using CPMUnknown::CPMUnknown;
    void Register(DrawEventDispatcher& dispatcher) override { dispatcher.Register(this, kDrawShapeEvent, 1); }
    void Unregister(DrawEventDispatcher& dispatcher) override { dispatcher.Unregister(this, kDrawShapeEvent); }
    int32_t HandleDrawEvent(int32_t, const DrawEventData&) override { return 1; }
};

REGISTER_IMPLEMENTATION(TestDrawHandler, 0x7E4302);

}  // namespace
