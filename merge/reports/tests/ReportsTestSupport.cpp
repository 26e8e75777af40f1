/*
 * Starts a test host over a folder of plug-in links and turns one asset resolution call into a
 * plain value. The folder is filled before the host starts, because the host options name it. The
 * fixture clears the asset lists and the job source file at both ends, so that state left by one
 * case does not reach the next.
 */
#include "ReportsTestSupport.h"

#include <algorithm>
#include <cstring>

#include "FileUtils.h"

namespace reportstest {

ResolvedAsset ResolveDataText(const UIDRef& document, const std::string& dataText, int32_t httpMode, bool collect,
                              bool withLocation) {
    // Zero-filled and copied one byte short, so longer text is cut and the terminator stays.
    char data[kAssetDataTextSize] = {};
    std::strncpy(data, dataText.c_str(), sizeof data - 1);
    AssetRequest request;
    request.document = document;
    request.dataText = data;
    request.callerFolder = "";
    request.httpMode = httpMode;
    request.collect = collect;
    char path[kAssetPathBufferSize] = {};
    ResolvedAsset resolved;
    AssetAnswer answer;
    answer.path = path;
    answer.found = &resolved.found;
    answer.location = withLocation ? &resolved.location : nullptr;
    EXPECT_EQ(ResolveAssetFile(request, answer, 0), 0);
    // The answer was written through pointers to locals, so the path is copied out before its
    // buffer goes.
    resolved.path = path;
    return resolved;
}


ReportsHost::ReportsHost() {
    plugIns_ = fs::path(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") / ("reports-plugins-" + std::to_string(::getpid()));
    fs::remove_all(plugIns_);
    fs::create_directories(plugIns_);
    for (const auto& [folder, name] : {std::pair{hosttest::PlugInFolder(), "Administrator"},
                                       std::pair{bustest::FakePlugInFolder(), "FakeQuadrix"},
                                       std::pair{bustest::OutsidePlugInFolder(), "OutsideAssetFetch"}}) {
        const fs::path file = folder / (std::string(name) + ".so");
        fs::create_symlink(file, plugIns_ / file.filename());
    }
    host::HostOptions options;
    options.plugInFolder = plugIns_;
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    host_ = std::make_unique<hosttest::TestHost>(options);
    host::ui::Driver()->SetReportStream(nullptr);
    for (const auto& failure : (*host_)->Failures()) ADD_FAILURE() << failure.plugIn << ": " << failure.reason;
    ClearAssetList();
    EndAssetUseList(0);
    EngineWork.currentDataFilePath[0] = 0;
    JobSourceFile() = IDFile();
}

ReportsHost::~ReportsHost() {
    ClearAssetList();
    EndAssetUseList(0);
    JobSourceFile() = IDFile();
    // The host goes first, then the folder its plug-ins were linked in.
    host_.reset();
    std::error_code ignored;
    fs::remove_all(plugIns_, ignored);
}

}  // namespace reportstest

