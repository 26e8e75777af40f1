/*
 * Builds the host command that adds or removes one adornment, gives it the adornment's class and a
 * list of just this item, and processes it; a missing command or data interface gives 1.
 */
#include "docops/marks/MarkCommands.h"

#include "CmdUtils.h"
#include "IClassIDData.h"
#include "ICommand.h"
#include "InterfacePtr.h"
#include "UIDList.h"

int32_t ProcessAdornmentCommand(const UIDRef& item, ClassID adornment, bool add) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(add ? kAddAdornmentCmdBoss : kRemoveAdornmentCmdBoss));
    if (!cmd) return 1;
    InterfacePtr<IClassIDData> data(cmd, IID_ICLASSIDDATA);
    if (!data) return 1;
    data->Set(adornment);
    UIDList items(item.GetDataBase());
    items.Append(item.GetUID());
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}
