/*
 * Holds the driver's globals, bus sender and job engine as function-local statics, created on
 * first use and handed out by reference, so an assignment through an accessor takes effect for
 * every later caller.
 */
#include "DriverState.h"

#include "bus/ModuleRouter.h"

DriverGlobals& Driver() {
    static DriverGlobals globals;
    return globals;
}

// Leaves the module code, the start-up, registration and idle-task flags, the UI language and
// `runNow` untouched.
void ResetDriverGlobals() {
    DriverGlobals& d = Driver();
    d.jobState = 0;
    d.savedNextState = 0;
    d.job = DriverJob{};
    d.jobResult = 0;
    d.pageRangePosition = 0;
    d.clientBaseName[0] = d.clientPresetName[0] = d.clientExtraText[0] = 0;
    d.clientOutputFolder.clear();
    d.refusedOutputFolder.clear();
    d.settingsUnderPlugIns = false;
    d.firstBatch = true;
    d.rawPrinting = true;
}

namespace {
int32_t SendByRouter(ModuleCode code, ModuleCallBlock* block) { return CallModule(code, 0, block); }
}  // namespace

DriverSender& GetDriverSender() {
    static DriverSender sender = SendByRouter;
    return sender;
}

void ResetDriverSender() { GetDriverSender() = SendByRouter; }

DriverJobEngine& GetDriverJobEngine() {
    static DriverJobEngine engine;
    return engine;
}
