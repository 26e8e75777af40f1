// Quadrix's service reached as its peers reach it: a host with Quadrix's
// code linked in and, beside it, the real merge plug-in and the outside
// modules' stand-ins a test names; messages sent over the merge plug-in's
// own routes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "BusTestSupport.h"
#include "QuadrixTestSupport.h"
#include "TestHome.h"
#include "TestHost.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRoutes.h"

namespace quadrixtest {

namespace fs = std::filesystem;

// Linked Quadrix plus `plugIns`, each looked for among the stand-ins, the
// fakes and the real plug-ins.
class QuadrixPeers {
public:
    explicit QuadrixPeers(std::initializer_list<std::string> plugIns) {
        static int counter = 0;
        folder_ = hosttest::TestHome::Current() / ("quadrix-peers-" + std::to_string(++counter));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const std::string& name : plugIns) {
            for (const fs::path& from : {bustest::OutsidePlugInFolder(), bustest::FakePlugInFolder(),
                                         hosttest::PlugInFolder()}) {
                if (!fs::exists(from / (name + ".so"))) continue;
                fs::create_symlink(from / (name + ".so"), folder_ / (name + ".so"));
                break;
            }
            EXPECT_TRUE(fs::exists(folder_ / (name + ".so"))) << "no plug-in " << name;
        }
        host::HostOptions options;
        options.plugInFolder = folder_;
        options.linkedPlugIns.emplace_back("Quadrix", GetPlugIn());
        host_ = std::make_unique<hosttest::TestHost>(options);
        for (const auto& failure : (*host_)->Failures()) ADD_FAILURE() << failure.plugIn << ": " << failure.reason;
    }
    ~QuadrixPeers() {
        host_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    QuadrixPeers(const QuadrixPeers&) = delete;
    QuadrixPeers& operator=(const QuadrixPeers&) = delete;

private:
    fs::path folder_;
    std::unique_ptr<hosttest::TestHost> host_;
};

// One message to 'Zvq6' as the merge plug-in sends it: a reply record (filled
// with a pattern, so that a write to it shows), an argument record with the
// pointers set, the result preset to -1.
struct QuadrixMessage {
    static constexpr uint8_t kReplyPattern = 0xA5;
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    bool withArgs = true;

    QuadrixMessage() { std::memset(&reply, kReplyPattern, sizeof reply); }
    QuadrixMessage& Set(int k, const void* value) {
        args.param[k - 1] = const_cast<void*>(value);
        return *this;
    }
    int32_t Send(int32_t selector) {
        ModuleCallBlock block{kModulePresetNoAnswer, selector, &reply, withArgs ? &args : nullptr};
        EXPECT_EQ(RouteModuleCall(kMergeModuleRoutes, kCodeQuadrix, 0, &block), 0) << "'Zvq6' is not on the bus";
        return block.result;
    }
    bool ReplyUntouched() const {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&reply);
        for (std::size_t i = 0; i < sizeof reply; ++i)
            if (bytes[i] != kReplyPattern) return false;
        return true;
    }
};

}  // namespace quadrixtest

namespace quadrixtest {

// The merge plug-in's record definitions as a user keeps them, read at its
// start-up: its "Default Definition" with the extraction records "Sku"
// (kind 0), "Photo" (kind 4) and "Batch" (kind 0); without the file
// (`withDefinition` false) it makes its own default.
inline void InstallCodesDefinition(bool withDefinition) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path folder = fs::path(config ? config : "/tmp") / "Brenmoor" / "Corvane";
    fs::create_directories(folder);
    const fs::path file = folder / "Record Definitions";
    if (!withDefinition) {
        fs::remove(file);
        return;
    }
    std::ofstream(file, std::ios::binary) << R"("Default Definition" recordDefinition;

	BRENMOORJNT signature;
	")" << (folder / "codes.csv").string() << R"(" databaseFullPath;
	3 maxFields;
	1:"sku", 2:"photo", 3:"batch" fieldName;
	"sku" keyField;
	1 dataType;
	1 fileType;
	3 osType;
	TRUE "\"" textQualifier;

	"Sku" extractionRecord;
		"sku" field;

	"Photo" extractionRecord;
		"photo" field;
		4 type;

	"Batch" extractionRecord;
		"batch" field;
)";
}

}  // namespace quadrixtest
