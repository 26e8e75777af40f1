/*
 * Keeps the one table of report and script procedures that the merge code calls through
 * ReportHooks. The defaults run the real scripts and do nothing for reports, so a run can call the
 * members filled here without testing them for null.
 */
#include "engine/run/ReportHooksSeam.h"

#include "reports/scripts/ScriptHookInstall.h"
#include "reports/scripts/ScriptHooks.h"

namespace {

// The mode argument is the script run's own, from the same mode word.
int16_t PreprocessingScript(const char*) { return RunPreprocessingVeto(); }
// Writes the 0 explicitly, so the caller's cancel word is valid even if it was not initialised.
int16_t NoReport(int16_t* cancelled) {
    if (cancelled) *cancelled = 0;
    return 0;
}
int16_t NoSelection(const uint8_t*) { return 0; }
int16_t NoEntry(int32_t, int32_t, const uint8_t*, const uint8_t*, const uint8_t*) { return 0; }
int16_t Zero() { return 0; }
void Nothing() {}

ReportHookProcs Defaults() {
    ReportHookProcs procs;
    procs.runPreprocessingScript = PreprocessingScript;
    procs.runExternalScripts = RunExternalScript;
    procs.openMergeReport = NoReport;
    procs.selectDocumentReport = NoSelection;
    procs.writeMergeReportEntry = NoEntry;
    procs.writeExceptionList = Zero;
    procs.freeAllReports = Nothing;
    procs.closeReportFile = Nothing;
    return procs;
}

}  // namespace

ReportHookProcs& ReportHooks() {
    // Built on the first call, so it does not depend on static initialisation order.
    static ReportHookProcs procs = Defaults();
    return procs;
}

void ResetReportHooks() { ReportHooks() = Defaults(); }
