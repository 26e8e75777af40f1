#include "engine/outputrun/FileOutputJob.h"

#include "core/prefs/AppPrefs.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/BusJobFlags.h"
#include "engine/outputrun/OutputRun.h"
#include "engine/state/VNCVMergeState.h"

namespace {

constexpr int16_t kWrongJobState = -6022;

PMString FromUtf8(const char* text) { return text ? PMString(text, PMString::kNoTranslate) : PMString(); }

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
    VNCVMergeState& s = MergeState;
    if (s.jobRunState != 1) {
        s.jobRunState = 0;
        return kWrongJobState;
    }
    if (FileJobHooks().prepareBusOutput) {
        if (const int16_t prepared = FileJobHooks().prepareBusOutput()) {
            s.jobRunState = 0;
            return prepared;
        }
    }
    FileOutputJobSettings& settings = FileJobSettings();
    settings = FileOutputJobSettings{};
    settings.reportPath = FromUtf8(call.ArgAs<const char>(1));
    settings.assetLogPath = FromUtf8(call.ArgAs<const char>(2));
    settings.httpMode = call.ValueOf<int32_t>(3, settings.httpMode);
    settings.verify = call.ValueOf<uint8_t>(4, 0);
    settings.storeRecord = call.ValueOf<uint8_t>(5, 0);
    AppPrefs().outputTypeCode = kOutputPreflight;
    WriteAppPrefs();
    BusJobFlags.automation = 1;
    s.outputState = 1;
    return 0;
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
    if (settings.storeRecord != 0 && hooks.preflightInfoText) {
        PMString text;
        if (hooks.preflightInfoText(&text) == 0 && !MergeState.targetDocument.IsNil())
            WriteItemInfoText(&MergeState.targetDocument, text);
    }
    return status;
}
