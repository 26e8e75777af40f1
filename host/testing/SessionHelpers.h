// Small helpers the tests of every area share: an interface of the session,
// and a command run with the host's global error code cleared after it, so
// that a refused command does not stop the next one.
#pragma once

#include <cstdint>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "HostConstants.h"
#include "ICommand.h"
#include "IOpenLayoutCmdData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDList.h"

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

// A layout window opened on `doc` through the open-layout command; null when
// it cannot be opened.
inline InterfacePtr<IPMUnknown> OpenLayoutWindow(const UIDRef& doc) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kOpenLayoutCmdBoss));
    InterfacePtr<IOpenLayoutCmdData> data(cmd, IID_IOPENLAYOUTCMDDATA);
    if (!cmd || !data) return InterfacePtr<IPMUnknown>();
    cmd->SetItemList(UIDList(doc));
    if (CmdUtils::ProcessCommand(cmd) != 0) return InterfacePtr<IPMUnknown>();
    return InterfacePtr<IPMUnknown>(data->QueryWindow());
}

}  // namespace hosttest
