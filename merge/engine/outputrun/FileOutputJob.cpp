#include "engine/outputrun/FileOutputJob.h"

#include <string>
#include <utility>

#include "docops/marks/DocumentDataBlocks.h"
#include "engine/jobs/BusPaths.h"
#include "engine/jobs/JobStartHandlers.h"
#include "engine/outputrun/OutputRun.h"
#include "engine/state/VNCVMergeState.h"
#include "reports/preflight/PreflightInfo.h"

namespace {

constexpr int16_t kBadPath = 1;

PMString FromUtf8(const char* text) { return text && *text ? PMString(text, PMString::kNoTranslate) : PMString(); }

// The given paths in their canonical form; false when one names no file
// that may be written.
bool CanonicalPaths(const MergeBusCall& call, std::string* report, std::string* assetLog) {
    for (const auto& [k, kept] : {std::pair{1, report}, std::pair{2, assetLog}}) {
        const char* given = call.ArgAs<const char>(k);
        if (given && *given && !CanonicalBusOutputFile(given, kept)) return false;
    }
    return true;
}

int16_t CheckPaths(const MergeBusCall& call) {
    std::string report, assetLog;
    return CanonicalPaths(call, &report, &assetLog) ? 0 : kBadPath;
}

int16_t PreflightInfoText(PMString* text) {
    WritePreflightInfo(text, 0, nullptr);
    return 0;
}

}  // namespace

FileOutputJobHooks& FileJobHooks() {
    static FileOutputJobHooks hooks;
    return hooks;
}

FileOutputJobSettings& FileJobSettings() {
    static FileOutputJobSettings settings;
    return settings;
}

int16_t StartFileOutputJob(const MergeBusCall& call) {
    // Both files are written at the run's end: each given path must name a
    // file that may be written, and is kept in its canonical form.
    std::string report, assetLog;
    if (const int16_t status = StartBusJob(kOutputPreflight, CheckPaths, call)) return status;
    CanonicalPaths(call, &report, &assetLog);
    FileOutputJobSettings& settings = FileJobSettings();
    settings = FileOutputJobSettings{};
    settings.reportPath = FromUtf8(report.c_str());
    settings.assetLogPath = FromUtf8(assetLog.c_str());
    settings.httpMode = call.ValueOf<int32_t>(3, settings.httpMode);
    settings.verify = call.ValueOf<uint8_t>(4, 0);
    settings.storeRecord = call.ValueOf<uint8_t>(5, 0);
    return MakeBusJobPending();
}

int16_t FinishFileOutputJob() {
    FileOutputJobSettings& settings = FileJobSettings();
    const FileOutputJobHooks& hooks = FileJobHooks();
    int16_t status = 0;
    if (!settings.reportPath.IsEmpty()) {
        if (hooks.writeReport) status = hooks.writeReport(settings.reportPath);
        settings.reportPath = PMString();
    }
    if (!settings.assetLogPath.IsEmpty() && (settings.httpMode >= 0 || settings.verify != 0)) {
        if (hooks.collectAssets && status == 0)
            status = hooks.collectAssets(settings.assetLogPath, settings.httpMode, settings.verify);
        settings.assetLogPath = PMString();
    }
    if (settings.storeRecord != 0) {
        PMString text;
        if ((hooks.preflightInfoText ? hooks.preflightInfoText : PreflightInfoText)(&text) == 0 &&
            !MergeState.targetDocument.IsNil())
            WriteItemInfoText(&MergeState.targetDocument, text);
    }
    return status;
}
