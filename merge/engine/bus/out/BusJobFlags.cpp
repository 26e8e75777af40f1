// The bus-job flags, and the merge plug-in's side of the alerts' automation:
// the flags say whether an automated job runs and wants alerts, and the job
// log takes the messages. Both live in this one file so that no program
// (the plug-in or a test that links its code) has the flags without the
// alerts reading them.
#include "engine/bus/out/BusJobFlags.h"

#include "alerts/AlertAutomation.h"
#include "records/settings/JobLog.h"

BusJobFlagBytes BusJobFlags{};

namespace {

class MergeAlertAutomation final : public AlertAutomation {
public:
    bool IsAutomated() const override { return BusJobFlags.automation != 0; }
    bool ShowAlertsRequested() const override { return BusJobFlags.showAlerts != 0; }
    void LogMessage(const unsigned char* text, int32_t length) override { OpenErrorLogFile(text, length); }
};

MergeAlertAutomation gMergeAlertAutomation;

// Installed when the code loads, for its whole life.
[[maybe_unused]] const bool gInstalled = (SetAlertAutomation(&gMergeAlertAutomation), true);

}  // namespace
