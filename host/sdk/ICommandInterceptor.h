// ICommandInterceptor: a hook into command processing, registered with the
// session's command processor (ICommandProcessor).
//
// Each interception point is asked, for each command, whether the
// interceptor takes the step over:
//   kCmdNotHandled (0)  the host goes on as usual;
//   kCmdHandled    (1)  the interceptor did the step; the host skips it and
//                       the command succeeds;
//   kCmdCancelled  (2)  the host skips the step and the command fails with
//                       the global error code 2 (cancelled).
// InstallSelf and DeinstallSelf register and remove the interceptor with the
// command processor; installing twice registers it once. The processor holds
// a reference while the interceptor is installed.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "ICommand.h"
#include "IPMUnknown.h"

class ICommandInterceptor : public IPMUnknown {
public:
    enum InterceptResult : int32_t { kCmdNotHandled = 0, kCmdHandled = 1, kCmdCancelled = 2 };

    // Before the command is processed at all.
    virtual InterceptResult InterceptProcessCommand(ICommand* cmd) = 0;
    // Before the command is scheduled.
    virtual InterceptResult InterceptScheduleCommand(ICommand* cmd) = 0;
    // Before the command's Do.
    virtual InterceptResult InterceptExecuteDo(ICommand* cmd) = 0;
    virtual void InstallSelf() = 0;
    virtual void DeinstallSelf() = 0;
    // Before the command's DoNotify.
    virtual InterceptResult InterceptExecuteNotify(ICommand* cmd) = 0;
    // The interceptor's own test, which the points above may share.
    virtual InterceptResult Intercepts(ICommand* cmd) = 0;
};
