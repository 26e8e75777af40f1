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
    return steps;
}

}  // namespace

JobSteps& GetJobSteps() {
    static JobSteps steps = StandIns();
    return steps;
}

void ResetJobSteps() { GetJobSteps() = StandIns(); }
