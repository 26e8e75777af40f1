#include "engine/bus/in/jobs/FileOutputJobStart.h"

#include <string>
#include <utility>

#include "PMString.h"
#include "core/prefs/AppPrefs.h"
#include "engine/bus/in/jobs/BusPaths.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/run/output/OutputRun.h"
#include "engine/run/output/FileOutputJob.h"
#include "engine/run/prepare/BusOutputPreparation.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/bus/in/jobs/JobStartHandlers.h"
#include "engine/state/VNCVMergeState.h"

namespace {

constexpr int16_t kBadPath = 1;

PMString FromPlatformText(const char* text) { return text && *text ? PMString(text, PMString::kNoTranslate) : PMString(); }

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

}  // namespace

int16_t StartFileOutputJob(const MergeBusCall& call) {
    // Both files are written at the run's end: each given path must name a
    // file that may be written, and is kept in its canonical form.
    std::string report, assetLog;
    if (const int16_t status = StartBusJob(kOutputPreflight, CheckPaths, call)) return status;
    CanonicalPaths(call, &report, &assetLog);
    FileOutputJobSettings& settings = FileJobSettings();
    settings = FileOutputJobSettings{};
    settings.reportPath = FromPlatformText(report.c_str());
    settings.assetLogPath = FromPlatformText(assetLog.c_str());
    settings.httpMode = call.ValueOf<int32_t>(3, settings.httpMode);
    settings.verify = call.ValueOf<uint8_t>(4, 0);
    settings.storeRecord = call.ValueOf<uint8_t>(5, 0);
    return MakeBusJobPending();
}
