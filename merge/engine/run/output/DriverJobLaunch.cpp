/*
 * Packs the current output run into one job record and sends it to a registered driver.
 * LaunchDriverJob looks the driver up first, so nothing is filled or sent when there is none. The
 * record then takes its range and counts from MergeState and its options from the preferences, bus
 * flags and status settings, so the run's range has to be set before the launch.
 */
#include "engine/run/output/DriverJobLaunch.h"

#include "bus/ModuleArgsRecord.h"
#include "bus/RecordFields.h"
#include "core/prefs/AppPrefs.h"
#include "bus/wire/DriverJobRecord.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/DriverRegistry.h"
#include "engine/bus/out/DriverRouter.h"
#include "engine/run/output/DriverJobSettings.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/state/VNCVMergeState.h"

namespace {

void FillFromRun(DriverJobRecord& job) {
    const VNCVMergeState& state = MergeState;
    job.targetDocument = state.targetDocument;
    job.firstRecord = state.currentRecord + 1;
    // The run's own records: a range that ends before the data does ends
    // the driver's job there too.
    const bool ranged = state.rangeFirst >= 1 && state.rangeLast >= state.rangeFirst;
    // endRecord is one past the last record. With currentRecord 10 and the range 11 to 30 the job
    // runs from 11 to 31, which is 20 records; without a usable range the length is recordCount.
    job.endRecord = job.firstRecord + (ranged ? state.rangeLast - state.rangeFirst + 1 : state.recordCount);
    job.duplicationCount = state.copies;
    job.duplicationMode = state.duplicationMode;
    job.recordIndexBase = state.recordIndexBase;
    job.pageRangeFirstIndex = state.pageRangeFirstIndex;
    job.recordLimit = state.pageRangeLast;
    job.pageSetCount = state.pageSetCount;
}

void FillSettings(DriverJobRecord& job) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    job.mergeWholeJobFirst = prefs.driverMergeWholeJobFirst;
    job.showProgress = prefs.driverShowProgress;
    job.showStepProgress = prefs.driverShowStepProgress;
    job.automated = BusJobFlags.automation;
    job.showAlerts = BusJobFlags.showAlerts;
    const DriverJobSettings& settings = CurrentDriverJobSettings();
    // The record takes the settings' own pointers, not copies, so the settings must stay alive
    // while the driver reads them.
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
    if (code == 0) return -1;
    DriverJobRecord job{};
    FillFromRun(job);
    FillSettings(job);
    job.driverCode = code;
    ModuleArgsRecord args{};
    int32_t keys = 0;
    CheckSequenceTable(&keys);
    PutRecordField(&args, sizeof args, kDriverJobLinkKeyCountOffset, keys);
    return RouteDriverMessage(&job, &args, 306);
}
