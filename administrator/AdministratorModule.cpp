// The administrator plug-in's module interface on the session: the bus's
// way in.
#include "AdministratorDispatcher.h"
#include "CPMUnknown.h"
#include "PlugInRegistration.h"
#include "bus/IModuleInterface.h"

class AdministratorModule : public CPMUnknown<IModuleInterface> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t ModuleProcess(ModuleCallBlock* block) override { return DispatchAdministratorCommand(block); }
};

REGISTER_IMPLEMENTATION(AdministratorModule, 0xFA40C);
