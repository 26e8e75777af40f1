/*
 * Forwards the command calls to the current session's command processor, which is looked up anew
 * each time. With no session, calls that return a code give kFailure, those that return a sequence
 * give null, and the others give false.
 */
#include "CmdUtils.h"

#include "CreateObject.h"
#include "DocSession.h"
#include "GlobalErrorCode.h"
#include "HostConstants.h"

namespace {

host::CommandProcessor* Processor() {
    host::DocSession* session = host::DocSession::Get();
    return session ? &session->Processor() : nullptr;
}

}  // namespace

namespace CmdUtils {

// The cast relies on CreateObject having been asked for IID_ICOMMAND, so the pointer it returns is
// of that interface.
ICommand* CreateCommand(ClassID cls) { return static_cast<ICommand*>(::CreateObject(cls, IID_ICOMMAND)); }

int32_t ProcessCommand(ICommand* cmd) {
    host::CommandProcessor* p = Processor();
    return p ? p->ProcessCommand(cmd) : kFailure;
}

bool ScheduleCommand(ICommand* cmd) {
    host::CommandProcessor* p = Processor();
    return p && p->ScheduleCommand(cmd);
}

int32_t ProcessScheduledCmds() {
    host::CommandProcessor* p = Processor();
    return p ? p->ProcessScheduledCommands() : kFailure;
}

ICommandSequence* BeginCommandSequence() {
    host::CommandProcessor* p = Processor();
    return p ? p->BeginSequence(false) : nullptr;
}

int32_t EndCommandSequence(ICommandSequence* seq) {
    host::CommandProcessor* p = Processor();
    return p ? p->EndSequence(seq) : kFailure;
}

ICommandSequence* BeginAbortableCmdSeq() {
    host::CommandProcessor* p = Processor();
    return p ? p->BeginSequence(true) : nullptr;
}

// Ending is the same for both kinds; the abortable flag matters only to AbortCommandSequence.
int32_t EndAbortableCmdSeq(ICommandSequence* seq) { return EndCommandSequence(seq); }

bool AbortCommandSequence(ICommandSequence* seq) {
    host::CommandProcessor* p = Processor();
    return p && p->AbortSequence(seq);
}

}  // namespace CmdUtils
