// IIdleTaskMgr: the session's idle-task scheduler.
//
//   InterfacePtr<IIdleTaskMgr> mgr(GetExecutionContextSession(), IID_IIDLETASKMGR);
//
// Contract:
// - AddTask installs `task` with its first call after `firstDelayMs`; adding
//   an installed task again only moves its next call. The manager keeps a
//   reference to the task until it is removed or the session ends.
// - RemoveTask of a task that is not installed does nothing. A task may
//   remove itself (or others) from inside RunTask.
// - Tasks that are due run one at a time, earliest due first, tasks due at
//   the same moment in the order they were installed.
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IIdleTask.h"
#include "IPMUnknown.h"

class IIdleTaskMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIDLETASKMGR;

    virtual void AddTask(IIdleTask* task, uint32_t firstDelayMs) = 0;
    virtual void RemoveTask(IIdleTask* task) = 0;
    virtual bool IsInstalled(const IIdleTask* task) const = 0;
};
