// Shared set-up of the table tests: the table utilities and new tables made
// through their command.
#pragma once

#include <vector>

#include "TextTestSupport.h"

#include "GridArea.h"
#include "ITableUtils.h"

namespace texttest {

inline InterfacePtr<ITableUtils> Tables() { return Session<ITableUtils>(); }

// A new table at `index` of the story's main thread; nil when refused.
inline UIDRef NewTable(const UIDRef& story, int32_t index, int32_t rows, int32_t columns,
                       const std::vector<GridArea>& merged = {}) {
    InterfacePtr<ICommand> cmd(Tables()->BuildNewTableCmd(story, index, rows, columns, merged));
    if (!cmd || CmdUtils::ProcessCommand(cmd) != 0) {
        ClearGlobalErrorCode();
        return UIDRef::gNull;
    }
    return cmd->GetItemList().GetRef(0);
}

}  // namespace texttest
