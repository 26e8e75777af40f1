// Processing a command the caller has just created, in one call: each
// helper takes over the caller's reference and releases it before it
// returns. The result is ProcessCommand's (0 done), or 1 when there is no
// command. Main thread only.
#pragma once

#include <cstdint>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IDs.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "UIDRef.h"

inline int32_t ProcessAdoptedCommand(ICommand* adopted) {
    InterfacePtr<ICommand> cmd(adopted);
    return cmd ? CmdUtils::ProcessCommand(cmd) : 1;
}

// The same, and a failure is not left in the global error code for the
// caller's next command to find.
inline int32_t RunAdoptedCommand(ICommand* adopted) {
    if (!adopted) return 1;
    const int32_t result = ProcessAdoptedCommand(adopted);
    if (result != 0) ClearGlobalErrorCode();
    return result;
}

// Creates the command of class `cls`, gives it `item` as its item list and
// processes it.
inline int32_t ProcessItemCommand(ClassID cls, const UIDRef& item) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(cmd);
}
