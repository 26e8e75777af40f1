// The driver's module interface on the session: the bus's way in.
#include "CPMUnknown.h"
#include "DriverBuild.h"
#include "DriverDispatcher.h"
#include "PlugInRegistration.h"
#include "bus/IModuleInterface.h"

class CVPDModule : public CPMUnknown<IModuleInterface> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t ModuleProcess(ModuleCallBlock* block) override {
        DispatchDriverCommand(block);
        return 0;
    }
};

REGISTER_IMPLEMENTATION(CVPDModule, kDriverBuild.prefix + 0x0B);
