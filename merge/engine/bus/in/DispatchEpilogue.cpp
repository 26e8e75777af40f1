/*
 * Reports and clears any engine status left by a call, then settles the automation flag. The
 * report comes first so that an alert raised by selector 1209 still runs with that flag as the
 * call left it.
 */
#include "engine/bus/in/DispatchEpilogue.h"

#include "alerts/Alerts.h"
#include "engine/bus/out/BusJobFlags.h"
#include "records/sources/RecordEngine.h"

namespace {
// Opening a data file by name over the bus ends the automated request.
constexpr int32_t kOpenDataFileSelector = 1209;
}  // namespace

void ReportPendingEngineStatus() {
    if (EngineStatus == 0) return;
    if (EngineErrorText[0] != 0) {
        ShowErrorAlertParams(nullptr, EngineStatus, EngineErrorText, nullptr, nullptr);
        EngineErrorText[0] = 0;
    } else {
        ShowErrorAlert(nullptr, EngineStatus);
    }
    // Clearing the status keeps the next call from reporting it again.
    EngineStatus = 0;
}

int32_t FinishMergeCall(int32_t selector) {
    ReportPendingEngineStatus();
    if (selector == kOpenDataFileSelector) BusJobFlags.automation = 0;
    return BusJobFlags.automation != 0 ? 1 : 0;
}
