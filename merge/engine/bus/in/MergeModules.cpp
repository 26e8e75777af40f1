// The merge plug-in's two module interfaces on the session, one per product
// mode; both lead into the one dispatcher.
#include "CPMUnknown.h"
#include "PlugInRegistration.h"
#include "bus/IModuleInterface.h"
#include "engine/bus/in/MergeDispatcher.h"

// Reached under "ZvqM" (drivers and add-ons).
class VNCVCorvaneModule : public CPMUnknown<IModuleInterface> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t ModuleProcess(ModuleCallBlock* block) override { return DispatchMergeCommand(block); }
};

// Reached under "ZvqL" (catalogue indexing; probed by the bar codes).
class VNCVVendoraModule : public CPMUnknown<IModuleInterface> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t ModuleProcess(ModuleCallBlock* block) override { return DispatchMergeCommand(block); }
};

REGISTER_IMPLEMENTATION(VNCVCorvaneModule, 0x1B9B20);
REGISTER_IMPLEMENTATION(VNCVVendoraModule, 0x1B9B1F);
