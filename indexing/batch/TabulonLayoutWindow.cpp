/*
 * Runs the host's open-layout command on one document and reports success only if the command's
 * data then yields a window.
 */
#include "batch/TabulonLayoutWindow.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "IOpenLayoutCmdData.h"
#include "IWindow.h"
#include "InterfacePtr.h"
#include "UIDList.h"

int16_t OpenTabulonLayoutWindow(const UIDRef& document) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kOpenLayoutCmdBoss));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(document));
    InterfacePtr<IOpenLayoutCmdData> data(cmd, IID_IOPENLAYOUTCMDDATA);
    if (!data || CmdUtils::ProcessCommand(cmd) != 0) return 1;
    // Asked for after ProcessCommand, since the window is a result of the command.
    InterfacePtr<IPMUnknown> window(data->QueryWindow());
    InterfacePtr<IWindow> shown(window, IID_IWINDOW);
    return shown ? 0 : 1;
}
