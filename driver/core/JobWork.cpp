#include "JobWork.h"

#include <string>

#include "DriverState.h"
#include "JobReportTexts.h"
#include "JobRequests.h"
#include "memory/Pointers.h"

JobWork& Work() {
    static JobWork work;
    return work;
}

void ResetJobWork() {
    JobWork& w = Work();
    for (void*& buffer : w.beginBuffers)
        if (buffer) DisposePtr(buffer);
    w = JobWork{};
}

int32_t UpdatePercentComplete() {
    const JobWork& w = Work();
    int32_t percent = 100;
    if (w.recordsInJob > 0) percent = static_cast<int32_t>(static_cast<int64_t>(w.recordsDone) * 100 / w.recordsInJob);
    Driver().job.percentComplete = percent;
    return percent;
}

void FailRecordMerge(int32_t first, int32_t end) {
    JobWork& w = Work();
    if (w.failure != 0) return;
    w.failure = -1;
    const std::string text =
        "The output job failed: records " + std::to_string(first) + " to " + std::to_string(end - 1) + " could not be merged.";
    LogErrorMessage(text);
    // The report's errors list it too: a failed job never reads "No errors".
    AppendReportTextLine(w.recordProblems, text);
}
