// The command processor of a host session: the stack of open commands and
// command sequences, each with the objects it dirtied; undo and redo over
// the databases' histories; scheduled commands and interceptors.
//
// A command runs inside a frame of its own. When its Do leaves the global
// error code set, the frame is rolled back at once; otherwise the frame is
// merged into the enclosing sequence, or becomes an undo step of each
// database it touched. A sequence ended with the error code set is rolled
// back whole. Nothing here clears the error code: that is the caller's (or
// the event loop's) business.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ChangeSet.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "ICommandSequence.h"
#include "InterfacePtr.h"

namespace host {

class CommandProcessor {
public:
    CommandProcessor();
    ~CommandProcessor();
    CommandProcessor(const CommandProcessor&) = delete;
    CommandProcessor& operator=(const CommandProcessor&) = delete;

    int32_t ProcessCommand(ICommand* cmd);
    bool ScheduleCommand(ICommand* cmd);
    int32_t ProcessScheduledCommands();

    ICommandSequence* BeginSequence(bool abortable);
    int32_t EndSequence(ICommandSequence* seq);
    bool AbortSequence(ICommandSequence* seq);
    int32_t SequenceDepth() const;

    bool CanUndo(const IDataBase* db) const;
    bool CanRedo(const IDataBase* db) const;
    bool Undo(IDataBase* db);
    bool Redo(IDataBase* db);

    void InstallInterceptor(ICommandInterceptor* interceptor);
    void DeinstallInterceptor(ICommandInterceptor* interceptor);

    // From the databases.
    void RecordChange(Database& db, UID uid);
    void Forget(const Database& db);
    // Drops every open frame without restoring anything (session end).
    void Reset();

private:
    class Sequence;
    struct Frame {
        bool isCommand = false;
        std::unique_ptr<Sequence> seq;
        ChangeSet changes;
        PMString name;       // the frame's own name
        PMString innerName;  // the first named step inside it
        ICommand::Undoability undoability = ICommand::kRegularUndo;
    };

    std::size_t FindSequence(const ICommandSequence* seq) const;
    void Commit(std::unique_ptr<Frame> frame);
    void EndTop();
    ICommandInterceptor::InterceptResult Intercept(ICommand* cmd, int point);
    bool MemoryIsLow() const;
    bool Replay(Database& db, std::vector<UndoStep>& from, std::vector<UndoStep>& to);

    std::vector<std::unique_ptr<Frame>> frames_;
    std::vector<InterfacePtr<ICommand>> scheduled_;
    std::vector<ICommandInterceptor*> interceptors_;  // each holds a reference
    int processing_ = 0;
    bool replaying_ = false;
};

}  // namespace host
