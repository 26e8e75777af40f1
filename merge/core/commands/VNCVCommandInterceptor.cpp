/*
 * Cancels one host command class and leaves all others unhandled. Every interception point passes
 * its command to Intercepts, which decides by class alone, so the answer is the same at each
 * stage. InstallSelf and DeinstallSelf keep installed_ in step with the registration.
 */
#include "core/commands/VNCVCommandInterceptor.h"

#include "CPMUnknown.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "CreateObject.h"
#include "PlugInRegistration.h"

namespace {

constexpr ClassID kInterceptedClass{0xAF0D};

class VNCVCommandInterceptor : public CPMUnknown<ICommandInterceptor> {
public:
    using CPMUnknown::CPMUnknown;

    InterceptResult InterceptProcessCommand(ICommand* cmd) override { return Intercepts(cmd); }
    InterceptResult InterceptScheduleCommand(ICommand* cmd) override { return Intercepts(cmd); }
    InterceptResult InterceptExecuteDo(ICommand* cmd) override { return Intercepts(cmd); }

    void InstallSelf() override {
        if (installed_) return;
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        // The flag stays 0 here, so a later call can try again.
        if (!processor) return;
        processor->InstallInterceptor(this);
        installed_ = 1;
    }

    void DeinstallSelf() override {
        if (!installed_) return;
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        if (processor) processor->DeinstallInterceptor(this);
        // Cleared even when no processor was found, so a later InstallSelf registers anew.
        installed_ = 0;
    }

    InterceptResult InterceptExecuteNotify(ICommand* cmd) override { return Intercepts(cmd); }

    InterceptResult Intercepts(ICommand* cmd) override {
        // A null command is reported as not handled.
        return cmd && GetClass(cmd) == kInterceptedClass ? kCmdCancelled : kCmdNotHandled;
    }

private:
    int16_t installed_ = 0;
};

REGISTER_IMPLEMENTATION(VNCVCommandInterceptor, 0x1B9E10);

}  // namespace
