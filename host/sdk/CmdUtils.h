// CmdUtils: creating and processing commands, and command sequences.
//
// Every call works through the session's command processor and answers the
// failure value (null, false or 1) when no host session runs.
#pragma once

#include <cstdint>

#include "HostExport.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IDs.h"

namespace CmdUtils {

// A new command of class `cls` (one reference), or null.
HOST_API ICommand* CreateCommand(ClassID cls);
// Processes `cmd`; answers the global error code (0 success).
HOST_API int32_t ProcessCommand(ICommand* cmd);
HOST_API bool ScheduleCommand(ICommand* cmd);
HOST_API int32_t ProcessScheduledCmds();

// Begins a command sequence; null when none can be begun, which callers
// test. End every sequence begun, on every way out.
HOST_API ICommandSequence* BeginCommandSequence();
// Ends it; rolled back when the global error code is set. Answers the
// global error code.
HOST_API int32_t EndCommandSequence(ICommandSequence* seq);

// An abortable sequence: ended keeping its changes, or rolled back.
HOST_API ICommandSequence* BeginAbortableCmdSeq();
HOST_API int32_t EndAbortableCmdSeq(ICommandSequence* seq);
HOST_API bool AbortCommandSequence(ICommandSequence* seq);

// An unnamed sequence open for the life of the object (null when none could
// be begun); named sequences begun inside it name its undo step.
class SequenceContext {
public:
    SequenceContext() : seq_(BeginCommandSequence()) {}
    ~SequenceContext() {
        if (seq_) EndCommandSequence(seq_);
    }
    SequenceContext(const SequenceContext&) = delete;
    SequenceContext& operator=(const SequenceContext&) = delete;
    ICommandSequence* get() const { return seq_; }

private:
    ICommandSequence* seq_;
};

}  // namespace CmdUtils
