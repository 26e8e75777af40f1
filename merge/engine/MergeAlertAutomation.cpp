// The merge plug-in's side of the alerts' automation: its bus-job flags say
// whether an automated job runs and wants alerts, and its job log takes the
// messages.
#include "alerts/AlertAutomation.h"
#include "engine/BusJobFlags.h"
#include "records/JobLog.h"

namespace {

class MergeAlertAutomation final : public AlertAutomation {
public:
    bool IsAutomated() const override { return BusJobFlags.automation != 0; }
    bool ShowAlertsRequested() const override { return BusJobFlags.showAlerts != 0; }
    void LogMessage(const unsigned char* text, int32_t length) override { OpenErrorLogFile(text, length); }
};

MergeAlertAutomation gMergeAlertAutomation;

// Installed when the plug-in loads, for its whole life.
[[maybe_unused]] const bool gInstalled = (SetAlertAutomation(&gMergeAlertAutomation), true);

}  // namespace
