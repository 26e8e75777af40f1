// Shared set-up of the document tests: a host with or without the test
// plug-in, and small helpers around commands.
#pragma once

#include <filesystem>
#include <string>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IIntData.h"
#include "InterfacePtr.h"
#include "TestDocInterfaces.h"
#include "TestHome.h"
#include "TestHost.h"
#include "UIDList.h"

namespace doctest {

inline host::HostOptions WithTestPlugIn() { return hosttest::Only(hosttest::TestPlugInFolder("doc"), {"TestDocData"}); }
inline host::HostOptions WithoutPlugIns() { return hosttest::Only(hosttest::TestPlugInFolder("doc"), {}); }

// A file in the test's temporary home.
inline std::filesystem::path TempFile(const std::string& name) {
    const auto folder = hosttest::TestHome::Current() / "docs";
    std::filesystem::create_directories(folder);
    return folder / name;
}

// Processes a command of `cls` with an integer value on `items`.
inline int32_t RunValueCommand(ClassID cls, const UIDList& items, int32_t value) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) return -1;
    InterfacePtr<IIntData> data(cmd, IID_IINTDATA);
    data->Set(value);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

inline int32_t ValueOf(const UIDRef& item) {
    InterfacePtr<ITestDocData> data(InstantiateAs<ITestDocData>(item));
    return data ? data->GetValue() : -1;
}

// Clears the global error code when a test ends, whatever it left.
struct ClearErrorOnExit {
    ~ClearErrorOnExit() { ClearGlobalErrorCode(); }
};

}  // namespace doctest
