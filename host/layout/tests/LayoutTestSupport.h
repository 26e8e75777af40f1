// Shared set-up of the layout tests: a host without plug-ins, and short ways
// to run the layout commands and read the tree.
#pragma once

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "SessionHelpers.h"
#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "ICommandProcessor.h"
#include "INewPageItemCmdData.h"
#include "ISession.h"
#include "IClassIDData.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "TestHost.h"

namespace layouttest {

inline host::HostOptions NoPlugIns() { return hosttest::Only(hosttest::TestPlugInFolder("layout"), {}); }

inline InterfacePtr<ICommandProcessor> Processor() {
    return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
}

using hosttest::Session;

// Makes a command of `cls` on `items`, lets `fill` set its data, processes
// it; answers its result and, in `result`, its item list afterwards.
inline int32_t RunCommand(ClassID cls, const UIDList& items, const std::function<void(ICommand*)>& fill = {},
                   UIDList* result = nullptr) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) return -1;
    cmd->SetItemList(items);
    if (fill) fill(cmd);
    const int32_t error = CmdUtils::ProcessCommand(cmd);
    if (result) *result = cmd->GetItemList();
    return error;
}

// A page item of `cls` in `parent` (a spread, spread layer, group or frame)
// with path `bounds` (parent space).
inline UIDRef NewItem(const UIDRef& parent, const PMRect& bounds,
                      IFrameContentKind::ContentKind content = IFrameContentKind::kGraphic,
                      ClassID cls = kSplineItemBoss) {
    UIDList made;
    const int32_t error = RunCommand(
        kNewPageItemCmdBoss, UIDList(UIDRef(parent.GetDataBase(), parent.GetDataBase()->GetRootUID())),
        [&](ICommand* cmd) {
            InterfacePtr<INewPageItemCmdData> data(cmd, IID_INEWPAGEITEMCMDDATA);
            data->Set(parent, bounds, content);
            InterfacePtr<IClassIDData> classData(cmd, IID_ICLASSIDDATA);
            classData->Set(cls);
        },
        &made);
    return error == 0 ? made.GetRef(0) : UIDRef::gNull;
}

inline std::vector<UID> Kids(const UIDRef& node) { return host::layout::Children(node.GetDataBase(), node.GetUID()); }

// The text of a fixture file of the layout tests.
inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(LAYOUT_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct ClearErrorOnExit {
    ~ClearErrorOnExit() { ClearGlobalErrorCode(); }
};

}  // namespace layouttest
