#include "JobWork.h"

#include "DriverState.h"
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
