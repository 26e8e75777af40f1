// Cancels every command of one class while it lives: what a test uses to
// make one host command fail where the code under test issues it.
#pragma once

#include "CreateObject.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "SessionHelpers.h"

namespace hosttest {

class RefuseCommands : public ICommandInterceptor {
public:
    explicit RefuseCommands(ClassID cls) : cls_(cls) { Session<ICommandProcessor>()->InstallInterceptor(this); }
    virtual ~RefuseCommands() { Session<ICommandProcessor>()->DeinstallInterceptor(this); }
    RefuseCommands(const RefuseCommands&) = delete;
    RefuseCommands& operator=(const RefuseCommands&) = delete;
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    InterceptResult InterceptProcessCommand(ICommand* cmd) override { return Intercepts(cmd); }
    InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
    InterceptResult InterceptExecuteDo(ICommand*) override { return kCmdNotHandled; }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    InterceptResult InterceptExecuteNotify(ICommand*) override { return kCmdNotHandled; }
    InterceptResult Intercepts(ICommand* cmd) override { return GetClass(cmd) == cls_ ? kCmdCancelled : kCmdNotHandled; }

protected:
    ClassID cls_;
};

}  // namespace hosttest
