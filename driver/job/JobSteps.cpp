#include "JobSteps.h"

#include "DriverPrefs.h"
#include "DriverState.h"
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
    steps.exportRecordsToPDF = [](int32_t pageSets) {
        JobWork& w = Work();
        w.pageSetsDone += pageSets;
        const int32_t all = Driver().job.record.pageSetCount;
        if (all > 0) w.recordsDone = static_cast<int32_t>(int64_t(w.recordsInJob) * std::min(w.pageSetsDone, all) / all);
        UpdatePercentComplete();
        ReportJobStatus(&Driver().job.cancel);
    };
    steps.exportStepCompleted = [](int32_t) {};
    steps.printRecordsToPostScript = [](int32_t pageSets) { Work().pageSetsDone += pageSets; };
    steps.ppmlPageSetStep = [] { Work().stepCount = Work().batchPageSets; };
    return steps;
}

}  // namespace

JobSteps& GetJobSteps() {
    static JobSteps steps = StandIns();
    return steps;
}

void ResetJobSteps() { GetJobSteps() = StandIns(); }
