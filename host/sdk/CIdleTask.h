// CIdleTask: the base of idle tasks that live in a boss (usually on the
// session, under the plug-in's own interface ID).
//
// A derived class supplies RunTask and TaskName. InstallTask and
// UninstallTask go to the session's idle-task manager; without a session
// (no host running) they do nothing.
#pragma once

#include "CPMUnknown.h"
#include "IIdleTask.h"
#include "IIdleTaskMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"

class CIdleTask : public CPMUnknown<IIdleTask> {
public:
    using CPMUnknown::CPMUnknown;

    void InstallTask(uint32_t firstDelayMs) override {
        InterfacePtr<IIdleTaskMgr> mgr(GetExecutionContextSession(), IID_IIDLETASKMGR);
        if (mgr) mgr->AddTask(this, firstDelayMs);
    }

    void UninstallTask() override {
        InterfacePtr<IIdleTaskMgr> mgr(GetExecutionContextSession(), IID_IIDLETASKMGR);
        if (mgr) mgr->RemoveTask(this);
    }
};
