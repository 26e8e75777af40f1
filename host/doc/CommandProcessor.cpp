/*
 * Runs commands and sequences as nested transactions, with one frame on a stack for each that is
 * open. RecordChange stores an object's old state in the top frame; when the frame ends, the
 * global error code decides whether those states are restored or committed. Commit merges an inner
 * frame into the one around it, and the outermost frame becomes an undo step in each database it
 * touched. Undo and redo then move steps between the two lists of a database by swapping stored
 * states with present ones.
 */
#include "CommandProcessor.h"

#include <algorithm>

#include "GlobalErrorCode.h"
#include "IActiveContext.h"
#include "IIntegratorTarget.h"
#include "ILayoutTarget.h"
#include "ISelectionManager.h"
#include "IMemoryAllocator.h"
#include "ISession.h"

namespace host {

// The handle a caller gets for an open sequence. It writes straight into its frame, which owns it,
// so the handle dies when the sequence ends or is aborted.
class CommandProcessor::Sequence final : public ICommandSequence {
public:
    Sequence(Frame* frame, bool abortable) : frame_(frame), abortable_(abortable) {}
    void SetName(const PMString& name) override { frame_->name = name; }
    PMString GetName() const override { return frame_->name; }
    void SetUndoability(ICommand::Undoability undoability) override { frame_->undoability = undoability; }
    bool IsAbortable() const override { return abortable_; }

private:
    Frame* frame_;
    bool abortable_;
};

namespace {

enum InterceptPoint { kAtProcess, kAtSchedule, kAtDo, kAtNotify };

// Memory counts as low when a modest block cannot be had.
constexpr std::size_t kLowMemoryProbe = 64 * 1024;

}  // namespace

CommandProcessor::CommandProcessor() = default;
CommandProcessor::~CommandProcessor() { Reset(); }

// Open frames are dropped without restoring or committing their changes. Each interceptor gets
// back the one reference InstallInterceptor took.
void CommandProcessor::Reset() {
    frames_.clear();
    scheduled_.clear();
    for (ICommandInterceptor* interceptor : interceptors_) interceptor->Release();
    interceptors_.clear();
}

// Asks the interceptors in the order they were installed; the first that handles or cancels the
// command decides, and the later ones are not asked.
ICommandInterceptor::InterceptResult CommandProcessor::Intercept(ICommand* cmd, int point) {
    // A copy: an interceptor may deinstall itself while it is asked.
    std::vector<ICommandInterceptor*> asked = interceptors_;
    for (ICommandInterceptor* interceptor : asked) {
        ICommandInterceptor::InterceptResult result = ICommandInterceptor::kCmdNotHandled;
        switch (point) {
            case kAtProcess: result = interceptor->InterceptProcessCommand(cmd); break;
            case kAtSchedule: result = interceptor->InterceptScheduleCommand(cmd); break;
            case kAtDo: result = interceptor->InterceptExecuteDo(cmd); break;
            default: result = interceptor->InterceptExecuteNotify(cmd); break;
        }
        if (result != ICommandInterceptor::kCmdNotHandled) return result;
    }
    return ICommandInterceptor::kCmdNotHandled;
}

// Tries to allocate 65536 bytes and frees them at once. Without an allocator on the session,
// memory counts as sufficient.
bool CommandProcessor::MemoryIsLow() const {
    InterfacePtr<IMemoryAllocator> memory(GetExecutionContextSession(), IID_IMEMORYALLOCATOR);
    if (!memory) return false;
    void* probe = memory->Allocate(kLowMemoryProbe);
    if (!probe) return true;
    memory->Free(probe);
    return false;
}

int32_t CommandProcessor::ProcessCommand(ICommand* cmd) {
    if (!cmd || replaying_) return kFailure;
    // A failure still pending stops everything after it, so that the
    // enclosing sequence can roll back a consistent state.
    if (GetGlobalErrorCode() != kSuccess) return GetGlobalErrorCode();
    InterfacePtr<ICommand> keep(cmd, IID_ICOMMAND);  // the command lives through processing

    switch (Intercept(cmd, kAtProcess)) {
        // The interceptor has replaced the whole command: no frame is opened, so there is no Do,
        // no notification and no undo step from here.
        case ICommandInterceptor::kCmdHandled: cmd->SetCommandState(ICommand::kDone); return kSuccess;
        case ICommandInterceptor::kCmdCancelled:
            cmd->SetCommandState(ICommand::kFailed);
            SetGlobalErrorCode(kCancel);
            return kCancel;
        default: break;
    }
    // Checked before the frame exists, so a refusal has nothing to roll back.
    if (!cmd->LowMemIsOK() && MemoryIsLow()) {
        cmd->SetCommandState(ICommand::kFailed);
        SetGlobalErrorCode(kOutOfMemoryError);
        return kOutOfMemoryError;
    }

    cmd->SetUpTarget();
    auto owned = std::make_unique<Frame>();
    owned->isCommand = true;
    Frame* frame = owned.get();
    frames_.push_back(std::move(owned));
    // Counts commands in progress, nested ones included, so that scheduled commands wait for the
    // outermost to finish.
    ++processing_;

    // Unlike at kAtProcess, a command handled here only skips Do: it still counts as done,
    // notifies and commits what its frame recorded.
    switch (Intercept(cmd, kAtDo)) {
        case ICommandInterceptor::kCmdHandled: break;
        case ICommandInterceptor::kCmdCancelled: SetGlobalErrorCode(kCancel); break;
        default: cmd->Do(); break;
    }
    if (GetGlobalErrorCode() != kSuccess) {
        // The host undoes what a failed command did.
        frame->changes.Restore();
        cmd->SetCommandState(ICommand::kFailed);
    } else {
        // Done once Do has succeeded: the observers DoNotify tells see it so.
        cmd->SetCommandState(ICommand::kDone);
        // Handled and cancelled both merely suppress the notification at this point; neither sets
        // the error code.
        if (Intercept(cmd, kAtNotify) == ICommandInterceptor::kCmdNotHandled) cmd->DoNotify();
        // Read after Do, so a name or undoability that the command sets while working is the one
        // kept.
        frame->name = cmd->GetName();
        frame->undoability = cmd->GetUndoability();
    }
    // Nested frames left open by a misbehaving Do end here.
    while (frames_.back().get() != frame) EndTop();
    std::unique_ptr<Frame> done = std::move(frames_.back());
    frames_.pop_back();
    --processing_;
    // The frame is already off the stack, so Commit sees the enclosing frame, if any, on top.
    if (cmd->GetCommandState() == ICommand::kDone) Commit(std::move(done));

    // Only the outermost command starts the queue; a nested one leaves it for later.
    if (processing_ == 0 && !scheduled_.empty()) ProcessScheduledCommands();
    return GetGlobalErrorCode();
}

bool CommandProcessor::ScheduleCommand(ICommand* cmd) {
    if (!cmd) return false;
    switch (Intercept(cmd, kAtSchedule)) {
        // Handled means the interceptor took the command over: true is returned although nothing
        // is queued.
        case ICommandInterceptor::kCmdHandled: return true;
        case ICommandInterceptor::kCmdCancelled: return false;
        default: break;
    }
    // The queue holds its own reference, so the command stays alive after the caller lets go.
    cmd->AddRef();
    scheduled_.emplace_back(cmd);
    return true;
}

int32_t CommandProcessor::ProcessScheduledCommands() {
    while (!scheduled_.empty()) {
        // Taken off the queue before it runs, because ProcessCommand may come back here. With A
        // and B queued outside any command, finishing A runs B from within, and this loop then
        // finds the queue empty.
        InterfacePtr<ICommand> next = std::move(scheduled_.front());
        scheduled_.erase(scheduled_.begin());
        // While an error is pending, ProcessCommand returns at once, so the remaining commands
        // leave the queue without running.
        ProcessCommand(next.get());
    }
    return GetGlobalErrorCode();
}

ICommandSequence* CommandProcessor::BeginSequence(bool abortable) {
    if (replaying_) return nullptr;
    auto frame = std::make_unique<Frame>();
    frame->seq = std::make_unique<Sequence>(frame.get(), abortable);
    ICommandSequence* seq = frame->seq.get();
    frames_.push_back(std::move(frame));
    return seq;
}

// Returns the number of frames when nothing matches. Command frames have no sequence, so a null
// argument can match one; callers must test for null as well.
std::size_t CommandProcessor::FindSequence(const ICommandSequence* seq) const {
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        if (frames_[i]->seq.get() == seq) return i;
    }
    return frames_.size();
}

// Pops first, so that Commit merges into the frame below and not into itself.
void CommandProcessor::EndTop() {
    std::unique_ptr<Frame> frame = std::move(frames_.back());
    frames_.pop_back();
    if (GetGlobalErrorCode() != kSuccess) frame->changes.Restore();
    else Commit(std::move(frame));
}

int32_t CommandProcessor::EndSequence(ICommandSequence* seq) {
    const std::size_t at = FindSequence(seq);
    if (!seq || at == frames_.size()) return kFailure;
    // A sequence begun outside a command cannot be ended from inside it.
    for (std::size_t i = at + 1; i < frames_.size(); ++i) {
        if (frames_[i]->isCommand) return kFailure;
    }
    // Sequences left open inside it end with it.
    while (frames_.size() > at + 1) EndTop();
    EndTop();
    return GetGlobalErrorCode();
}

bool CommandProcessor::AbortSequence(ICommandSequence* seq) {
    const std::size_t at = FindSequence(seq);
    if (!seq || at == frames_.size() || !seq->IsAbortable()) return false;
    for (std::size_t i = at + 1; i < frames_.size(); ++i) {
        if (frames_[i]->isCommand) return false;
    }
    // Restores from the innermost frame outwards, so the oldest states are written last. Nothing
    // is merged or committed, and the global error code is left as it was.
    while (frames_.size() > at) {
        std::unique_ptr<Frame> frame = std::move(frames_.back());
        frames_.pop_back();
        frame->changes.Restore();
    }
    return true;
}

int32_t CommandProcessor::SequenceDepth() const {
    return static_cast<int32_t>(std::count_if(frames_.begin(), frames_.end(), [](const auto& f) { return !f->isCommand; }));
}

namespace {

// The page items of the active selection, or an empty list.
UIDList SelectedItems(InterfacePtr<ISelectionManager>& selection) {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    if (!context) return UIDList();
    selection = InterfacePtr<ISelectionManager>(context->QueryContextSelection());
    InterfacePtr<IIntegratorTarget> integrator(selection, IID_IINTEGRATORTARGET);
    if (!integrator) return UIDList();
    for (const auto& part : integrator->GetTarget(IID_ILAYOUTTARGET)) {
        InterfacePtr<ILayoutTarget> target(part, IID_ILAYOUTTARGET);
        if (target) return target->GetItemList();
    }
    return UIDList();
}

void NoteData(std::vector<PMIID>& data, PMIID iid) {
    if (std::find(data.begin(), data.end(), iid) == data.end()) data.push_back(iid);
}

// Adds the interface IDs whose stored data differ between the two states.
void AddChangedData(const ObjectState& before, const ObjectState& after, std::vector<PMIID>& data) {
    auto find = [](const ObjectState& state, PMIID iid) {
        return std::find_if(state.records.begin(), state.records.end(),
                            [iid](const StoredRecord& r) { return r.iid == iid; });
    };
    for (const StoredRecord& now : after.records) {
        auto old = find(before, now.iid);
        if (old == before.records.end() || !(*old == now)) NoteData(data, now.iid);
    }
    // The first loop finds added and altered records; this one finds those that were removed.
    for (const StoredRecord& old : before.records)
        if (find(after, old.iid) == after.records.end()) NoteData(data, old.iid);
}

}  // namespace

// Ends a successful frame, which must already be off the stack. A frame that changed nothing
// touches no database and so leaves no undo step.
void CommandProcessor::Commit(std::unique_ptr<Frame> frame) {
    const PMString name = frame->name.IsEmpty() ? frame->innerName : frame->name;
    if (!frames_.empty()) {
        Frame& outer = *frames_.back();
        // The first inner name wins: an unnamed sequence that runs "Move" and then "Resize"
        // becomes the step "Move".
        if (outer.innerName.IsEmpty()) outer.innerName = name;
        frame->changes.MergeInto(outer.changes);
        return;
    }
    // A finished step that changed data of selected page items is told to
    // the selection, so its extensions and observers hear of it without the
    // command's caller having to say so.
    InterfacePtr<ISelectionManager> selection;
    const UIDList selected = SelectedItems(selection);
    UIDList changedItems(selected.GetDataBase());
    std::vector<PMIID> changedData;
    for (Database* db : frame->changes.DataBases()) {
        std::vector<std::pair<UID, ObjectState>> states = frame->changes.Take(db);
        if (selected.Length() > 0 && selected.GetDataBase() == static_cast<IDataBase*>(db)) {
            for (const auto& [uid, before] : states) {
                if (!selected.Contains(uid)) continue;
                const ObjectState after = db->Capture(uid);
                // Deleted objects and those that ended as they began are not reported to the
                // selection.
                if (!after.exists || before == after) continue;
                AddChangedData(before, after, changedData);
                changedItems.Append(uid);
            }
        }
        std::vector<UndoStep>& undo = db->UndoSteps();
        // New work makes the undone steps of this database unreachable, since their states no
        // longer follow from the present one.
        db->RedoSteps().clear();
        if (frame->undoability == ICommand::kAutoUndo && !undo.empty()) {
            UndoStep& previous = undo.back();
            for (auto& [uid, state] : states) {
                auto same = std::find_if(previous.states.begin(), previous.states.end(),
                                         [uid = uid](const auto& s) { return s.first == uid; });
                // An older state in the previous step is kept. If that step holds object 5 and
                // this one changed 5 and 6, only 6 is added, and one undo takes both back.
                if (same == previous.states.end()) previous.states.emplace_back(uid, std::move(state));
            }
        } else {
            undo.push_back({name, std::move(states)});
        }
    }
    if (selection && changedItems.Length() > 0 && !changedData.empty())
        selection->SelectionAttributeChanged(kSelectionAttributeChangedMessage, &changedItems, 2, changedData);
}

// Must be called before the change is made, since it captures the object as it stands. Restores
// during a replay are not recorded.
void CommandProcessor::RecordChange(Database& db, UID uid) {
    if (replaying_) return;
    if (frames_.empty()) {
        // A change outside every command cannot be redone over.
        db.RedoSteps().clear();
        return;
    }
    Frame& top = *frames_.back();
    // Only the top frame is checked. If an outer frame holds an older state, MergeInto later keeps
    // that one.
    if (!top.changes.Contains(&db, uid)) top.changes.Add(&db, uid, db.Capture(uid));
}

// Frames hold plain database pointers, so a database that goes away must be removed from all of
// them, or a later rollback would use it.
void CommandProcessor::Forget(const Database& db) {
    for (auto& frame : frames_) frame->changes.Forget(&db);
}

bool CommandProcessor::CanUndo(const IDataBase* db) const {
    const Database* d = Database::From(db);
    return d && frames_.empty() && !d->UndoSteps().empty();
}

bool CommandProcessor::CanRedo(const IDataBase* db) const {
    const Database* d = Database::From(db);
    return d && frames_.empty() && !d->RedoSteps().empty();
}

// Takes the newest step of one list and pushes its reverse on the other. Refused while a command
// or sequence is open, as its recorded states would no longer fit.
bool CommandProcessor::Replay(Database& db, std::vector<UndoStep>& from, std::vector<UndoStep>& to) {
    if (from.empty() || !frames_.empty() || replaying_) return false;
    UndoStep step = std::move(from.back());
    from.pop_back();
    UndoStep reverse{step.name, {}};
    // The present states must be captured before anything is restored. If an object went from A to
    // B, undo stores B here and restores A; redo then does the opposite.
    for (const auto& [uid, state] : step.states) reverse.states.emplace_back(uid, db.Capture(uid));
    // Stops the restores below from being recorded, and commands or sequences from starting
    // meanwhile.
    replaying_ = true;
    for (auto it = step.states.rbegin(); it != step.states.rend(); ++it) db.Restore(it->first, it->second, nullptr);
    replaying_ = false;
    to.push_back(std::move(reverse));
    db.SetModified(true);
    return true;
}

bool CommandProcessor::Undo(IDataBase* db) {
    Database* d = Database::From(db);
    return d && Replay(*d, d->UndoSteps(), d->RedoSteps());
}

bool CommandProcessor::Redo(IDataBase* db) {
    Database* d = Database::From(db);
    return d && Replay(*d, d->RedoSteps(), d->UndoSteps());
}

void CommandProcessor::InstallInterceptor(ICommandInterceptor* interceptor) {
    if (!interceptor) return;
    // Installing twice has no effect, so one deinstall is enough and the reference count stays
    // matched.
    if (std::find(interceptors_.begin(), interceptors_.end(), interceptor) != interceptors_.end()) return;
    interceptor->AddRef();
    interceptors_.push_back(interceptor);
}

void CommandProcessor::DeinstallInterceptor(ICommandInterceptor* interceptor) {
    auto it = std::find(interceptors_.begin(), interceptors_.end(), interceptor);
    if (it == interceptors_.end()) return;
    // Removed from the list before the release, which may destroy it.
    interceptors_.erase(it);
    interceptor->Release();
}

}  // namespace host
