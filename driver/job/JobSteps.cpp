#include "JobSteps.h"

#include "DriverBuild.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "JobWork.h"
#include "PDFReportDialog.h"
#include "PDFSetupDialog.h"
#include "ReportDialogs.h"
#include "StatusChannels.h"

#include <algorithm>

namespace {

JobSteps StandIns() {
    JobSteps steps;
    if (kDriverBuild.format == DriverFormat::PDF) {
        steps.setupDialog = RunPDFSetupDialog;
        steps.reportDialog = RunPDFReportDialog;
        steps.writeReport = ShowPDFJobReport;
    } else {
        // The PPML and OPS drivers' own set-up dialogs are not built yet.
        steps.setupDialog = [] {
            SaveDriverPrefs(DriverPrefsPath());
            Driver().jobState = 5;
        };
        if (kDriverBuild.format == DriverFormat::PPML) {
            steps.reportDialog = [] { RunReportDialog(PPMLReportFormat()); };
            steps.writeReport = [] { LogJobReport(PPMLReportFormat()); };
        } else {
            steps.reportDialog = [] { RunReportDialog(OptPSReportFormat()); };
            // An automated PostScript job ends without a report.
            steps.writeReport = [] {};
        }
    }
    steps.ppmlPageSetStep = [] { Work().stepCount = Work().batchPageSets; };
    return steps;
}

}  // namespace

JobSteps& GetJobSteps() {
    static JobSteps steps = StandIns();
    return steps;
}

void ResetJobSteps() { GetJobSteps() = StandIns(); }
