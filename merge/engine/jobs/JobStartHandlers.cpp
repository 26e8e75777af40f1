/*
 * Starts driver and document jobs from bus calls. Both handlers go through Prepare, which accepts
 * only jobRunState 1, and end in MakePending, which writes the preferences and raises outputState.
 * A failure on the way sets jobRunState to 0, so the state must be 1 again before another start
 * can pass.
 */
#include "engine/jobs/JobStartHandlers.h"

#include "core/prefs/AppPrefs.h"
#include "engine/BusJobFlags.h"
#include "engine/DriverRegistry.h"
#include "engine/jobs/BusOutputPreparation.h"
#include "engine/jobs/MergeSessionHandlers.h"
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

// The common start: 0 when the records are prepared. The preparation
// duplicates records by the output type, so the job's type is set first.
int16_t Prepare(int32_t outputType) {
    if (MergeState.jobRunState != 1) {
        MergeState.jobRunState = 0;
        return kBusWrongState;
    }
    AppPrefs().outputTypeCode = outputType;
    if (const int16_t result = PrepareBusOutput()) {
        MergeState.jobRunState = 0;
        return result;
    }
    return 0;
}

int16_t MakePending() {
    WriteAppPrefs();
    BusJobFlags.automation = 1;
    MergeState.outputState = 1;
    return 0;
}

}  // namespace

int16_t HandleStartDriverJob(const MergeBusCall& call) {
    const int32_t type = DriverTypeOf(call.selector);
    if (const int16_t status = Prepare(1)) return status;
    // DriverTypeOf gives 0 for a selector it does not list, which ends here like an unregistered
    // driver, after the records were prepared.
    if (type == 0 || !FindDriverSlotByCode(type)) {
        MergeState.jobRunState = 0;
        return kBusNoDriver;
    }
    // Set before MakePending, so the driver type is in the preferences when WriteAppPrefs runs.
    AppPrefs().outputDriverType = type;
    return MakePending();
}

int16_t HandleStartDocumentJob(const MergeBusCall& call) {
    if (const int16_t status = Prepare(call.selector == 1212 ? 0x10001 : 0x10002)) return status;
    return MakePending();
}
