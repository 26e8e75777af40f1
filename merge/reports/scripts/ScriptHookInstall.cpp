/*
 * Fills one slot in each of three engine hook tables; only the preparation's script goes through a
 * wrapper that can raise an alert.
 */
#include "reports/scripts/ScriptHookInstall.h"

#include "alerts/Alerts.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/run/prepare/PreparationHooks.h"
#include "reports/scripts/ScriptHooks.h"

int16_t RunPreprocessingVeto() {
    const int16_t result = RunPreprocessingScript();
    // The alert does not change the answer: -1 still goes back to the caller.
    if (result == kScriptModuleMissing) ShowErrorAlertCStr("0x1B9B00kVNCVScriptingSupportNotInstalledKey");
    return result;
}

void InstallScriptHooks() {
    PreparationHooks().preprocessingScript = RunPreprocessingVeto;
    RequestHooks().preprocessingScript = RunWFPreprocessingScript;
    RunHooks().startScript = RunExternalScript;
}
