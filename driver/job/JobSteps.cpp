#include "JobSteps.h"

#include "DriverPrefs.h"
#include "DriverState.h"
#include "JobWork.h"
#if defined(CVPD_FORMAT_PDF)
#include "PDFReportDialog.h"
#include "PDFSetupDialog.h"
#else
#include "ReportDialogs.h"
#endif
#include "StatusChannels.h"

#include <algorithm>

namespace {

JobSteps StandIns() {
    JobSteps steps;
#if defined(CVPD_FORMAT_PDF)
    steps.setupDialog = RunPDFSetupDialog;
    steps.reportDialog = RunPDFReportDialog;
    steps.writeReport = ShowPDFJobReport;
#else
    // The PPML and OPS builds' own set-up dialogs are not built yet.
    steps.setupDialog = [] {
        SaveDriverPrefs(DriverPrefsPath());
        Driver().jobState = 5;
    };
#if defined(CVPD_FORMAT_PPML)
    steps.reportDialog = [] { RunReportDialog(PPMLReportFormat()); };
    steps.writeReport = [] { LogJobReport(PPMLReportFormat()); };
#else
    steps.reportDialog = [] { RunReportDialog(OptPSReportFormat()); };
    // An automated PostScript job ends without a report.
    steps.writeReport = [] {};
#endif
#endif
    steps.ppmlPageSetStep = [] { Work().stepCount = Work().batchPageSets; };
    return steps;
}

}  // namespace

JobSteps& GetJobSteps() {
    static JobSteps steps = StandIns();
    return steps;
}

void ResetJobSteps() { GetJobSteps() = StandIns(); }
