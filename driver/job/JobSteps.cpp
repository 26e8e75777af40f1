#include "JobSteps.h"

#include "DriverPrefs.h"
#include "DriverState.h"
#include "JobReportTexts.h"
#include "JobWork.h"
#include "StatusChannels.h"

#include <algorithm>

namespace {

JobSteps StandIns() {
    JobSteps steps;
    steps.setupDialog = [] {
        SaveDriverPrefs(DriverPrefsPath());
        Driver().jobState = 5;
    };
    steps.reportDialog = [] { Driver().jobState = 44; };
    steps.writeReport = [] {};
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
