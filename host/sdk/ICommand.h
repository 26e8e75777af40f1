// ICommand: one change to documents, made by the command processor.
//
// Contract:
// - Commands are bosses created by class (CmdUtils::CreateCommand). Their
//   data travels in further interfaces of the command's boss (IBoolData,
//   IUIDData, ... or a plug-in's own); the items it works on in its item list.
// - The caller fills the command and hands it to CmdUtils::ProcessCommand;
//   the command is processed once. The result is the host's global error
//   code after processing: 0 success.
// - Do, DoNotify, CreateName, SetUpTarget and LowMemIsOK are called by the
//   command processor only. A failing Do sets the global error code; the
//   processor then restores every object the command changed and skips
//   DoNotify. A command whose Do succeeded is kDone from then on, so the
//   observers DoNotify tells see it done.
// - Undo needs nothing of the command: the processor keeps the streamed state
//   of every object the command dirtied (see PreDirty).
// Derive from Command (Command.h), which implements everything but Do.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IDataBase.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDList.h"

class ICommand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMMAND;

    enum Undoability : int32_t {
        kRegularUndo = 0,  // its own undo step
        kAutoUndo = 1,     // folded into the step before it
    };
    enum CommandState : int32_t {
        kNotDone = 0,
        kDone = 1,
        kFailed = 2,
    };

    virtual const UIDList& GetItemList() const = 0;
    virtual void SetItemList(const UIDList& items) = 0;
    // The database the command changes (set by SetUpTarget).
    virtual IDataBase* GetTarget() const = 0;
    virtual void SetTarget(IDataBase* db) = 0;
    virtual CommandState GetCommandState() const = 0;
    virtual void SetCommandState(CommandState state) = 0;
    // The name of the undo step: the one set, else CreateName()'s.
    virtual PMString GetName() = 0;
    virtual void SetName(const PMString& name) = 0;

    virtual void Do() = 0;
    virtual void DoNotify() = 0;
    // A new host string made from the command's name key (translated when
    // shown); empty for a command without a name.
    virtual PMString CreateName() = 0;
    virtual void SetUpTarget() = 0;
    // False: the command cannot run while memory is low.
    virtual bool LowMemIsOK() const = 0;
    virtual Undoability GetUndoability() const = 0;
};
