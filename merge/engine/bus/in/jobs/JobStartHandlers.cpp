#include "engine/bus/in/jobs/JobStartHandlers.h"

#include "core/prefs/AppPrefs.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/DriverRegistry.h"
#include "engine/run/prepare/BusOutputPreparation.h"
#include "engine/bus/in/jobs/MergeSessionHandlers.h"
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

// The common start: 0 when the records are prepared.
int16_t Prepare() {
    if (MergeState.jobRunState != 1) {
        MergeState.jobRunState = 0;
        return kBusWrongState;
    }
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
    if (const int16_t status = Prepare()) return status;
    if (type == 0 || !FindDriverSlotByCode(type)) {
        MergeState.jobRunState = 0;
        return kBusNoDriver;
    }
    VNCVAppPrefsRec& prefs = AppPrefs();
    prefs.outputDriverType = type;
    prefs.outputTypeCode = 1;
    return MakePending();
}

int16_t HandleStartDocumentJob(const MergeBusCall& call) {
    if (const int16_t status = Prepare()) return status;
    AppPrefs().outputTypeCode = call.selector == 1212 ? 0x10001 : 0x10002;
    return MakePending();
}
