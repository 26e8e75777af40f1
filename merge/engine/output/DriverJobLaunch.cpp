/*
 * Hands the current merge run to a registered output driver. LaunchDriverJob looks up the driver's
 * code, fills one job record from MergeState, the preferences, the bus flags and the driver
 * settings, adds the link key count in a separate argument record and routes both as message 306.
 * The router's answer is returned unchanged.
 */
#include "engine/output/DriverJobLaunch.h"

#include "bus/ModuleArgsRecord.h"
#include "bus/RecordFields.h"
#include "core/prefs/AppPrefs.h"
#include "engine/BusJobFlags.h"
#include "engine/DriverRegistry.h"
#include "engine/DriverRouter.h"
#include "bus/wire/DriverJobRecord.h"
#include "engine/output/DriverJobSettings.h"
#include "engine/output/LinkKeySet.h"
#include "engine/state/VNCVMergeState.h"

namespace {

void FillFromRun(DriverJobRecord& job) {
    const VNCVMergeState& state = MergeState;
    job.targetDocument = state.targetDocument;
    // The end is exclusive: currentRecord 0 with recordCount 10 gives firstRecord 1 and endRecord
    // 11.
    job.firstRecord = state.currentRecord + 1;
    job.endRecord = job.firstRecord + state.recordCount;
    job.duplicationCount = state.copies;
    job.duplicationMode = state.duplicationMode;
    job.recordIndexBase = state.recordIndexBase;
    job.pageRangeFirstIndex = state.pageRangeFirstIndex;
    job.recordLimit = state.pageRangeLast;
    job.pageSetCount = state.pageSetCount;
}

void FillSettings(DriverJobRecord& job) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    job.mergeWholeJobFirst = prefs.driverJobOptionA;
    job.showProgress = prefs.driverJobOptionB;
    job.showStepProgress = prefs.driverJobOptionC;
    job.automated = BusJobFlags.automation;
    job.showAlerts = BusJobFlags.showAlerts;
    const DriverJobSettings& settings = CurrentDriverJobSettings();
    job.statusFile = settings.statusFile;
    job.statusPercentStep = settings.statusPercentStep;
    job.responseFile = settings.responseFile;
    job.responsePercentStep = settings.responseInterval;
    job.statusUrl = settings.statusUrl;
    job.statusUrlPercentStep = settings.statusUrlInterval;
}

}  // namespace

int16_t LaunchDriverJob(int32_t driverType) {
    const ModuleCode code = FindRegisteredDriverCode(driverType);
    // No job record is built for a driver type without a registered code.
    if (code == 0) return -1;
    DriverJobRecord job{};
    FillFromRun(job);
    FillSettings(job);
    job.driverCode = code;
    ModuleArgsRecord args{};
    int32_t keys = 0;
    CheckSequenceTable(&keys);
    PutRecordField(&args, sizeof args, kDriverJobLinkKeyCountOffset, keys);
    // Both records live on this stack frame, so the pointers passed here are valid only until the
    // function returns.
    return RouteDriverMessage(&job, &args, 306);
}
