#include "IdleScheduler.h"

#include <algorithm>

namespace host {
namespace {

// The share of the main thread one idle call may take before it should
// hand control back (the shortest period any task asks for).
constexpr uint64_t kSliceMs = 50;

class SliceTimer final : public IdleTimer {
public:
    SliceTimer(const Clock& clock, uint64_t start) : clock_(clock), end_(start + kSliceMs) {}
    uint32_t MillisecondsLeft() const override {
        const uint64_t now = clock_.MonotonicMilliseconds();
        return now >= end_ ? 0 : static_cast<uint32_t>(end_ - now);
    }

private:
    const Clock& clock_;
    uint64_t end_;
};

}  // namespace

IdleScheduler::IdleScheduler(Clock& clock) : clock_(clock) {}

IdleScheduler::~IdleScheduler() { Clear(); }

std::shared_ptr<IdleScheduler::Entry> IdleScheduler::Find(const IIdleTask* task) const {
    for (const auto& entry : tasks_)
        if (entry->task.get() == task) return entry;
    return nullptr;
}

void IdleScheduler::Install(IIdleTask* task, uint32_t firstDelayMs) {
    if (!task) return;
    const uint64_t due = clock_.MonotonicMilliseconds() + firstDelayMs;
    if (auto entry = Find(task)) {
        entry->due = due;
        ++entry->installs;
        return;
    }
    auto entry = std::make_shared<Entry>();
    task->AddRef();
    entry->task.reset(task);
    entry->due = due;
    entry->order = nextOrder_++;
    tasks_.push_back(std::move(entry));
}

void IdleScheduler::Uninstall(IIdleTask* task) {
    auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const auto& e) { return e->task.get() == task; });
    if (it == tasks_.end()) return;
    (*it)->installed = false;
    // A pass that holds the entry keeps the task alive until its call ends.
    tasks_.erase(it);
}

bool IdleScheduler::IsInstalled(const IIdleTask* task) const { return Find(task) != nullptr; }

std::optional<uint64_t> IdleScheduler::DueAt(const IIdleTask* task) const {
    if (auto entry = Find(task)) return entry->due;
    return std::nullopt;
}

int IdleScheduler::RunDue() {
    if (IsSuspended()) return 0;
    const uint64_t now = clock_.MonotonicMilliseconds();
    if (depth_ == 0) lastPassAt_ = now;
    std::vector<std::shared_ptr<Entry>> due;
    for (const auto& entry : tasks_)
        if (entry->due <= now) due.push_back(entry);
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });

    ++depth_;
    int calls = 0;
    for (const auto& entry : due) {
        // Skip what was uninstalled, moved or already run (by a nested
        // pass) since this pass began; stop when suspended meanwhile.
        if (IsSuspended()) break;
        if (!entry->installed || entry->due > now) continue;
        InterfacePtr<IIdleTask> task = entry->task;  // alive for the call
        const uint32_t flags = entry->running > 0 ? IIdleTask::kIdleTaskReentered : IIdleTask::kIdleTaskNormal;
        const uint64_t installs = entry->installs;
        SliceTimer timer(clock_, clock_.MonotonicMilliseconds());
        ++entry->running;
        const uint32_t delay = task->RunTask(flags, &timer);
        --entry->running;
        ++calls;
        // A task re-installed during the call keeps the delay asked for then;
        // otherwise the answer sets the next call (after a nested call, the
        // outer answer, given last, wins).
        if (entry->installed && entry->installs == installs)
            entry->due = clock_.MonotonicMilliseconds() + delay;
    }
    --depth_;
    return calls;
}

std::optional<uint64_t> IdleScheduler::NextPassAt() const {
    if (IsSuspended() || tasks_.empty()) return std::nullopt;
    uint64_t next = tasks_.front()->due;
    for (const auto& entry : tasks_) next = std::min(next, entry->due);
    if (lastPassAt_ && next <= *lastPassAt_) next = *lastPassAt_ + 1;
    return next;
}

int IdleScheduler::Step() {
    auto next = NextPassAt();
    if (!next) return 0;
    clock_.WaitUntil(*next);
    return RunDue();
}

int IdleScheduler::RunUntil(std::optional<uint64_t> untilMs, const std::function<bool()>& stop) {
    int calls = 0;
    for (;;) {
        if (stop && stop()) return calls;
        auto next = NextPassAt();
        if (!next || (untilMs && *next > *untilMs)) break;
        clock_.WaitUntil(*next);
        calls += RunDue();
    }
    if (untilMs) clock_.WaitUntil(*untilMs);
    return calls;
}

void IdleScheduler::Clear() {
    for (auto& entry : tasks_) entry->installed = false;
    auto tasks = std::move(tasks_);
    tasks_.clear();
    tasks.clear();  // releases the tasks
}

}  // namespace host
