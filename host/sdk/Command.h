// Command: the base of every command implementation (see ICommand.h).
//
// Implement Do; replace DoNotify, CreateName, SetUpTarget, LowMemIsOK and
// GetUndoability when the defaults do not fit. The defaults: no
// notification, no name, the target is the database of the item list, the
// command runs in low memory, a regular undo step.
#pragma once

#include "CPMUnknown.h"
#include "ICommand.h"
#include "UIDList.h"

class Command : public CPMUnknown<ICommand> {
public:
    using CPMUnknown::CPMUnknown;

    const UIDList& GetItemList() const override { return items_; }
    void SetItemList(const UIDList& items) override { items_ = items; }
    IDataBase* GetTarget() const override { return target_; }
    void SetTarget(IDataBase* db) override { target_ = db; }
    CommandState GetCommandState() const override { return state_; }
    void SetCommandState(CommandState state) override { state_ = state; }
    PMString GetName() override { return name_.IsEmpty() ? CreateName() : name_; }
    void SetName(const PMString& name) override { name_ = name; }

    void DoNotify() override {}
    PMString CreateName() override { return {}; }
    void SetUpTarget() override { target_ = items_.GetDataBase(); }
    bool LowMemIsOK() const override { return true; }
    Undoability GetUndoability() const override { return kRegularUndo; }

private:
    UIDList items_;
    IDataBase* target_ = nullptr;
    CommandState state_ = kNotDone;
    PMString name_;
};
