// A host whose PDF driver is the one linked into the test itself, with or
// without the real merge plug-in loaded beside it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PMString.h"
#include "PlugInRegistration.h"
#include "TestHome.h"
#include "TestHost.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRoutes.h"
#include "bus/ModuleRouter.h"
#include "strings/PStr255.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace drivertest {

inline host::HostOptions LinkedPDFDriver() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {});
    options.linkedPlugIns.emplace_back("CorvanePDF", GetPlugIn());
    return options;
}

// The linked PDF driver and the merge plug-in ("Corvane") as built.
inline host::HostOptions LinkedPDFDriverAndMerge() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"Corvane"});
    options.linkedPlugIns.emplace_back("CorvanePDF", GetPlugIn());
    return options;
}

// The driver's sender for a test over the real merge plug-in: every request
// goes over the bus to the plug-in loaded in the host; the merge plug-in's
// selectors are recorded in the order sent.
struct MergeOverTheBus {
    std::vector<int32_t> selectors;
    int32_t Answer(ModuleCode code, ModuleCallBlock* block) {
        if (code == kCodeCorvane) selectors.push_back(block->selector);
        return RouteModuleCall(kDriverModuleRoutes, code, 0, block);
    }
};

// A request to the merge plug-in as a peer sends it; the reply's status, or
// the bus's own result when the call did not reach a handler.
inline int32_t AskMerge(int32_t selector, ModuleArgsRecord& args) {
    ModuleReplyRecord reply{};
    ModuleCallBlock block{kModulePresetNotHandled, selector, &reply, &args};
    const int32_t sent = RouteModuleCall(kDriverModuleRoutes, kCodeCorvane, 0, &block);
    return sent != 0 ? sent : (block.result != 0 ? block.result : reply.status);
}

// The merge plug-in's job log (1204 names its file), where the driver's
// 1214 lines end up.
class MergeJobLog {
public:
    explicit MergeJobLog(std::filesystem::path path) : path_(std::move(path)) {
        std::filesystem::remove(path_);
        ModuleArgsRecord args{};
        args.param[0] = const_cast<char*>(path_.c_str());
        EXPECT_EQ(AskMerge(1204, args), 0) << "the merge plug-in took no job log";
    }
    // The merge plug-in outlives the test's host: it must not keep writing here.
    ~MergeJobLog() {
        ModuleArgsRecord none{};
        AskMerge(1204, none);
    }
    MergeJobLog(const MergeJobLog&) = delete;
    MergeJobLog& operator=(const MergeJobLog&) = delete;
    std::string Text() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The lines that hold `part`.
    std::vector<std::string> Lines(const std::string& part = "") const {
        std::vector<std::string> out;
        std::string line;
        std::ifstream in(path_, std::ios::binary);
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find(part) != std::string::npos) out.push_back(line);
        }
        return out;
    }

private:
    std::filesystem::path path_;
};

inline std::string Str(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

inline void SetP(unsigned char* p, const std::string& text) {
    p[0] = static_cast<unsigned char>(text.size() > 255 ? 255 : text.size());
    for (int i = 0; i < p[0]; ++i) p[1 + i] = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
}

}  // namespace drivertest
