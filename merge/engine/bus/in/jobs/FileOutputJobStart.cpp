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
#include "engine/state/VNCVMergeState.h"

namespace {

constexpr int16_t kWrongJobState = -6022;
constexpr int16_t kBadPath = 1;

PMString FromUtf8(const char* text) { return text && *text ? PMString(text, PMString::kNoTranslate) : PMString(); }

}  // namespace

int16_t StartFileOutputJob(const MergeBusCall& call) {
    VNCVMergeState& s = MergeState;
    if (s.jobRunState != 1) {
        s.jobRunState = 0;
        return kWrongJobState;
    }
    // Both files are written at the run's end: each given path must name a
    // file that may be written, and is kept in its canonical form.
    std::string report, assetLog;
    for (const auto& [k, kept] : {std::pair{1, &report}, std::pair{2, &assetLog}}) {
        const char* given = call.ArgAs<const char>(k);
        if (given && *given && !CanonicalBusOutputFile(given, kept)) {
            s.jobRunState = 0;
            return kBadPath;
        }
    }
    if (const int16_t prepared = PrepareBusOutput()) {
        s.jobRunState = 0;
        return prepared;
    }
    FileOutputJobSettings& settings = FileJobSettings();
    settings = FileOutputJobSettings{};
    settings.reportPath = FromUtf8(report.c_str());
    settings.assetLogPath = FromUtf8(assetLog.c_str());
    settings.httpMode = call.ValueOf<int32_t>(3, settings.httpMode);
    settings.verify = call.ValueOf<uint8_t>(4, 0);
    settings.storeRecord = call.ValueOf<uint8_t>(5, 0);
    AppPrefs().outputTypeCode = kOutputPreflight;
    WriteAppPrefs();
    BusJobFlags.automation = 1;
    s.outputState = 1;
    return 0;
}
