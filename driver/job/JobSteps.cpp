#include "JobSteps.h"

#include "DriverPrefs.h"
#include "DriverState.h"
#include "JobReportTexts.h"
#include "JobWork.h"
#if defined(CVPD_FORMAT_PDF)
#include "PDFReportDialog.h"
#include "PDFSetupDialog.h"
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
    // The PPML and OPS builds' own dialogs are not built yet.
    steps.setupDialog = [] {
        SaveDriverPrefs(DriverPrefsPath());
        Driver().jobState = 5;
    };
    steps.reportDialog = [] { Driver().jobState = 44; };
    steps.writeReport = [] {};
#endif
    steps.finishJobOutput = [] {
        JobWork& w = Work();
        AppendReportTextLines(w.filesWritten, w.tempOutputPath);
    };
    steps.ppmlPageSetStep = [] { Work().stepCount = Work().batchPageSets; };
    return steps;
}

}  // namespace

JobSteps& GetJobSteps() {
    static JobSteps steps = StandIns();
    return steps;
}

void ResetJobSteps() { GetJobSteps() = StandIns(); }
