/*
 * Opens a layout window through a host command and saves through the document's file handler,
 * turning the outcome of each into 0 or an error number.
 */
#include "docops/documents/BNXLayoutHelper.h"

#include "CmdUtils.h"
#include "ICommand.h"
#include "IOpenLayoutCmdData.h"
#include "IWindow.h"

int16_t BNXLayoutHelper::OpenLayoutWindow(const UIDRef& doc) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kOpenLayoutCmdBoss));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(doc));
    InterfacePtr<IOpenLayoutCmdData> data(cmd, IID_IOPENLAYOUTCMDDATA);
    if (!data) return 1;
    if (CmdUtils::ProcessCommand(cmd) != 0) return 1;
    // Asked for after processing; a command that succeeds without giving an IWindow still counts
    // as a failure.
    InterfacePtr<IPMUnknown> window(data->QueryWindow());
    InterfacePtr<IWindow> shown(window, IID_IWINDOW);
    return shown ? 0 : 1;
}

int32_t BNXLayoutHelper::SaveDocument(const UIDRef& doc, int32_t uiFlags, int16_t* canSave) {
    InterfacePtr<IDocFileHandler> handler = Handler(doc);
    if (!handler) return 1;
    const bool can = handler->CanSave(doc);
    int32_t result = 1;
    if (can) {
        handler->Save(doc, uiFlags);
        // The outcome is read from the global error code; a refused save keeps the 1 set above.
        result = GetGlobalErrorCode();
    }
    if (canSave) *canSave = can ? 1 : 0;
    return result;
}

int16_t OpenLayoutWindowCommand(const UIDRef& doc) { return BNXLayoutHelper().OpenLayoutWindow(doc); }
