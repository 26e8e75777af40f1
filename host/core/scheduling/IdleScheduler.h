// The host's idle-task scheduler, stepped by the run loop on the real clock
// and by tests on the virtual clock.
//
// A pass (RunDue) calls every task that is due at the moment it starts,
// once each, earliest due first, ties in install order; a task's next call
// is due its returned delay after its call returned. A pass may be started
// from inside a task (a modal alert or dialog runs idle tasks meanwhile):
// that nested pass calls the due tasks again, the running one included,
// with kIdleTaskReentered for a task whose earlier call has not returned.
// While the scheduler is suspended (the host's own export or print) no
// pass runs; tasks stay due and run after it resumes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Clock.h"
#include "HostExport.h"
#include "IIdleTask.h"
#include "InterfacePtr.h"

namespace host {

class HOST_API IdleScheduler {
public:
    explicit IdleScheduler(Clock& clock);
    ~IdleScheduler();
    IdleScheduler(const IdleScheduler&) = delete;
    IdleScheduler& operator=(const IdleScheduler&) = delete;

    void Install(IIdleTask* task, uint32_t firstDelayMs);
    void Uninstall(IIdleTask* task);
    bool IsInstalled(const IIdleTask* task) const;
    // When `task` is due next (monotonic ms), or none when not installed.
    std::optional<uint64_t> DueAt(const IIdleTask* task) const;
    std::size_t TaskCount() const { return tasks_.size(); }

    // One pass over the tasks due now; answers the number of calls made.
    int RunDue();
    // When the next pass has something to do (monotonic ms), or none when
    // nothing is installed or the scheduler is suspended. A pass never
    // runs twice at one moment: tasks due again at once wait a millisecond.
    std::optional<uint64_t> NextPassAt() const;
    // Waits until the next pass is due (the virtual clock jumps) and runs
    // it; 0 calls when there is nothing to wait for.
    int Step();
    // Steps until the monotonic time reaches `untilMs` or `stop` answers
    // true (checked before every pass), then waits out the rest of the time
    // unless stopped. Without a time, it steps until no pass is due any
    // more (nothing installed, or suspended). Answers the calls made.
    int RunUntil(std::optional<uint64_t> untilMs, const std::function<bool()>& stop = {});

    void Suspend() { ++suspended_; }
    void Resume() {
        if (suspended_ > 0) --suspended_;
    }
    bool IsSuspended() const { return suspended_ > 0; }

    // Uninstalls every task (end of the session).
    void Clear();

private:
    struct Entry {
        InterfacePtr<IIdleTask> task;
        uint64_t due = 0;
        uint64_t order = 0;
        uint64_t installs = 0;  // how often Install placed the task
        int running = 0;
        bool installed = true;
    };

    std::shared_ptr<Entry> Find(const IIdleTask* task) const;

    Clock& clock_;
    std::vector<std::shared_ptr<Entry>> tasks_;  // in install order
    uint64_t nextOrder_ = 0;
    int suspended_ = 0;
    int depth_ = 0;
    std::optional<uint64_t> lastPassAt_;
};

// Suspends the scheduler for its lifetime.
class IdleSuspension {
public:
    explicit IdleSuspension(IdleScheduler& scheduler) : scheduler_(scheduler) { scheduler_.Suspend(); }
    ~IdleSuspension() { scheduler_.Resume(); }
    IdleSuspension(const IdleSuspension&) = delete;
    IdleSuspension& operator=(const IdleSuspension&) = delete;

private:
    IdleScheduler& scheduler_;
};

}  // namespace host
