// IIdleTask: work the host runs on its main thread between other events.
//
// A task is installed with a first delay (0 = at the next idle pass). Each
// call of RunTask answers the delay in milliseconds until the task wants to
// run again; the host does not call it earlier, and later only when it is
// busy. A task stays installed until it is uninstalled or the session ends.
//
// Contract:
// - RunTask may be entered again before an earlier call has returned: a
//   step that shows a modal alert or dialog lets the host run idle tasks
//   meanwhile, and a plug-in may call its own task directly. The host sets
//   kIdleTaskReentered in `flags` when it calls a task whose earlier call
//   has not returned; a direct call is the caller's own business. Guard
//   the task's state accordingly.
// - While the host exports or prints, idle tasks do not run.
// - `timer` is valid only for the duration of the call (see IdleTimer.h);
//   a direct caller may pass null.
// - TaskName answers the message key that names the task, e.g.
//   "0x1B9B00kVNCVIdleTaskKey"; the text is owned by the task.
// Tasks usually derive from CIdleTask, which installs and uninstalls them
// through the session's idle-task manager.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "IdleTimer.h"

class IIdleTask : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIDLETASK;

    // Flags passed to RunTask.
    static constexpr uint32_t kIdleTaskNormal = 0;
    static constexpr uint32_t kIdleTaskReentered = 1u << 0;  // an earlier call has not returned

    // Does one step of the task's work; answers the milliseconds until the
    // next call.
    virtual uint32_t RunTask(uint32_t flags, IdleTimer* timer) = 0;
    // Installs (or re-installs) the task; its first call comes after
    // `firstDelayMs`.
    virtual void InstallTask(uint32_t firstDelayMs) = 0;
    // Removes the task; a call in progress finishes, none follows.
    virtual void UninstallTask() = 0;
    virtual const char* TaskName() const = 0;
};
