// The session's idle-task manager over the running host's scheduler.
#include "CPMUnknown.h"
#include "HostSession.h"
#include "IIdleTaskMgr.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

// Looks up the session on every call; without one, adding and removing do nothing and no task
// counts as installed.
class IdleTaskMgrService : public CPMUnknown<IIdleTaskMgr> {
public:
    using CPMUnknown::CPMUnknown;

    void AddTask(IIdleTask* task, uint32_t firstDelayMs) override {
        // Adding a task twice keeps one entry and only resets its due time; a null task is
        // ignored.
        if (HostSession* host = HostSession::Current()) host->Idle().Install(task, firstDelayMs);
    }
    void RemoveTask(IIdleTask* task) override {
        // Removing a task that is not installed has no effect.
        if (HostSession* host = HostSession::Current()) host->Idle().Uninstall(task);
    }
    bool IsInstalled(const IIdleTask* task) const override {
        HostSession* host = HostSession::Current();
        return host && host->Idle().IsInstalled(task);
    }
};

REGISTER_IMPLEMENTATION(IdleTaskMgrService, kIdleTaskMgrImpl.Get());

}  // namespace
}  // namespace host
