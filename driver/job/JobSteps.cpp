/*
 * Keeps one table of the job's replaceable steps, built on first use. The build's format picks the
 * dialogs and the report, then the registered installer writes its own steps over them.
 * Registering an installer leaves a table that already exists as it is; it takes effect when the
 * table is next built, on first use or by a reset.
 */
#include "JobSteps.h"

#include "DriverBuild.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "JobWork.h"
#include "PDFReportDialog.h"
#include "PDFSetupDialog.h"
#include "PPMLSetupDialog.h"
#include "PostScriptSetupDialogs.h"
#include "ReportDialogs.h"
#include "StatusChannels.h"

#include <algorithm>

namespace {

// The pointer is a function-local static, so a static initialiser in another file can register
// before this file's own statics are set up.
void (*&FormatInstaller())(JobSteps&) {
    static void (*install)(JobSteps&) = nullptr;
    return install;
}

JobSteps StandIns() {
    JobSteps steps;
    if (kDriverBuild.format == DriverFormat::PDF) {
        steps.setupDialog = RunPDFSetupDialog;
        steps.reportDialog = RunPDFReportDialog;
        steps.writeReport = ShowPDFJobReport;
    } else {
        if (kDriverBuild.format == DriverFormat::PPML) {
            steps.setupDialog = RunPPMLSetupDialog;
            steps.reportDialog = [] { RunReportDialog(PPMLReportFormat()); };
            steps.writeReport = [] { LogJobReport(PPMLReportFormat()); };
        } else {
            steps.setupDialog = RunOptPSSetupDialog;
            steps.reportDialog = [] { RunReportDialog(OptPSReportFormat()); };
            // An automated PostScript job ends without a report.
            steps.writeReport = [] {};
        }
    }
    steps.ppmlPageSetStep = [] { Work().stepCount = Work().batchPageSets; };
    // Runs last, so the format's steps replace the ones chosen above.
    if (FormatInstaller()) FormatInstaller()(steps);
    return steps;
}

}  // namespace

JobSteps& GetJobSteps() {
    static JobSteps steps = StandIns();
    return steps;
}

void ResetJobSteps() { GetJobSteps() = StandIns(); }

void SetFormatJobSteps(void (*install)(JobSteps&)) { FormatInstaller() = install; }
