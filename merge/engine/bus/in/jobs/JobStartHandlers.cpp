#include "engine/bus/in/jobs/JobStartHandlers.h"

#include "core/prefs/AppPrefs.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/DriverRegistry.h"
#include "engine/run/prepare/BusOutputPreparation.h"
#include "engine/bus/in/jobs/MergeSessionHandlers.h"
#include "engine/run/prepare/OutputPreparation.h"
#include "engine/run/OutputJob.h"
#include "engine/state/VNCVMergeState.h"

namespace {

int32_t DriverTypeOf(int32_t selector) {
    switch (selector) {
        case 1210: return 11001;
        case 1246: return 11007;
        case 1248: return 11010;
        case 1250: return 11011;
        default: return 0;
    }
}

}  // namespace

int16_t StartBusJob(int32_t outputType, int16_t (*check)(const MergeBusCall&), const MergeBusCall& call) {
    // A job that lives (pending or running) is the client's: a second start
    // is refused and touches neither it nor its session.
    if (OutputJobLives()) return kBusWrongState;
    if (MergeState.jobRunState != 1) {
        MergeState.jobRunState = 0;
        return kBusWrongState;
    }
    if (!BeginOutputJob(outputType, true)) return kBusWrongState;
    // The preparation asks the type (duplication applies to some only).
    AppPrefs().outputTypeCode = outputType;
    int16_t status = check ? check(call) : 0;
    if (status == 0) status = PrepareBusOutput();
    if (status != 0) {
        // The failed start ends the job it made, and with it the session.
        EndOutputJob(OutputJobEnd::kFailed);
        return status;
    }
    return 0;
}

int16_t MakeBusJobPending() {
    WriteAppPrefs();
    BusJobFlags.automation = 1;
    MergeState.outputState = 1;
    return 0;
}

int16_t HandleStartDriverJob(const MergeBusCall& call) {
    const int32_t type = DriverTypeOf(call.selector);
    if (const int16_t status = StartBusJob(kOutputDriver, nullptr, call)) return status;
    if (type == 0 || !FindDriverSlotByCode(type)) {
        EndOutputJob(OutputJobEnd::kFailed);
        return kBusNoDriver;
    }
    AppPrefs().outputDriverType = type;
    return MakeBusJobPending();
}

int16_t HandleStartDocumentJob(const MergeBusCall& call) {
    const int32_t type = call.selector == 1212 ? kOutputBuildDocument : 0x10002;
    if (const int16_t status = StartBusJob(type, nullptr, call)) return status;
    return MakeBusJobPending();
}
