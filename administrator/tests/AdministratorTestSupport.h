// Shared set-up of the administrator tests: a host whose Administrator
// plug-in is the one linked into the test, calls to it as a sender makes
// them (through a router that knows "ZVQl"), and a scratch folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "IDialogMgr.h"
#include "IShellOpen.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TestHost.h"
#include "UrlTransfer.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleRoutes.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace admintest {

namespace fs = std::filesystem;

inline host::HostOptions LinkedAdministrator() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {});
    options.linkedPlugIns.emplace_back("Administrator", GetPlugIn());
    return options;
}

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class AdministratorHost : public ::testing::Test {
protected:
    AdministratorHost() : host_(LinkedAdministrator()) {
        static int counter = 0;
        const char* home = std::getenv("HOME");
        folder_ = fs::path(home ? home : "/tmp") / ("admin-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(++counter));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        folder_ = fs::canonical(folder_);
        saved_ = TransferLimitsInForce();
        Shell()->ClearOpenedTargets();
    }
    ~AdministratorHost() override {
        TransferLimitsInForce() = saved_;
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Sends `selector` to "ZVQl" as the merge plug-in's router would, with
    // the result preset to -1018; returns the block's result.
    static int32_t Send(int32_t selector, ModuleArgsRecord* args) {
        ModuleCallBlock block{};
        block.result = -1018;
        block.selector = selector;
        block.args = args;
        EXPECT_EQ(RouteModuleCall(kMergeModuleRoutes, kCodeAdministrator, 0, &block), 0);
        return block.result;
    }
    static InterfacePtr<IShellOpen> Shell() {
        return InterfacePtr<IShellOpen>(GetExecutionContextSession(), IID_ISHELLOPEN);
    }
    // The files in the scratch folder, by name.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    hosttest::TestHost host_;
    fs::path folder_;
    TransferLimits saved_;
};

}  // namespace admintest
