// ICommandProcessor: the session's command processor: processing, command
// sequences, undo and redo, scheduled commands and interceptors.
//
// Most callers use CmdUtils, which forwards here. Undo history is kept per
// database (each document has its own); a step is undone by giving every
// object it dirtied back its streamed state. Undo and redo refuse while a
// command or command sequence is open.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IPMUnknown.h"
#include "PMString.h"

class ICommandProcessor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMMANDPROCESSOR;

    // The global error code after processing (0 success).
    virtual int32_t ProcessCommand(ICommand* cmd) = 0;
    // Runs `cmd` after the command being processed has finished (or at the
    // next ProcessScheduledCommands when none is). Holds a reference.
    virtual bool ScheduleCommand(ICommand* cmd) = 0;
    virtual int32_t ProcessScheduledCommands() = 0;

    // Null when no sequence can be begun (while undoing or rolling back).
    virtual ICommandSequence* BeginCommandSequence(bool abortable) = 0;
    // Ends `seq`, rolling it back when the global error code is set; answers
    // the global error code.
    virtual int32_t EndCommandSequence(ICommandSequence* seq) = 0;
    // Rolls an abortable sequence back and ends it; false for anything else.
    virtual bool AbortCommandSequence(ICommandSequence* seq) = 0;
    // Open sequences, the innermost last.
    virtual int32_t GetSequenceDepth() const = 0;

    virtual bool CanUndo(const IDataBase* db) const = 0;
    virtual bool CanRedo(const IDataBase* db) const = 0;
    virtual bool Undo(IDataBase* db) = 0;
    virtual bool Redo(IDataBase* db) = 0;
    virtual int32_t GetUndoStepCount(const IDataBase* db) const = 0;
    // Name of undo step `index` (0 the oldest); empty outside the history.
    virtual PMString GetUndoStepName(const IDataBase* db, int32_t index) const = 0;
    virtual int32_t GetRedoStepCount(const IDataBase* db) const = 0;

    virtual void InstallInterceptor(ICommandInterceptor* interceptor) = 0;
    virtual void DeinstallInterceptor(ICommandInterceptor* interceptor) = 0;
};
