// Small helpers the tests of every area share: an interface of the session,
// and a command run with the host's global error code cleared after it, so
// that a refused command does not stop the next one.
#pragma once

#include <cstdint>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace hosttest {

template <class T>
InterfacePtr<T> Session(PMIID iid = T::kDefaultIID) {
    return InterfacePtr<T>(GetExecutionContextSession(), iid);
}

// Takes `adopted`'s reference; -1 for no command.
inline int32_t Process(ICommand* adopted) {
    InterfacePtr<ICommand> cmd(adopted);
    if (!cmd) return -1;
    const int32_t result = CmdUtils::ProcessCommand(cmd);
    ClearGlobalErrorCode();
    return result;
}

}  // namespace hosttest
