#include "engine/bus/in/queries/status/JobStatusQueries.h"

#include <cstring>

#include "engine/state/VNCVMergeState.h"

namespace {

JobIdleStep idleStep = nullptr;

template <class T>
void Put(const MergeBusCall& call, int k, T value) {
    if (T* out = call.ArgAs<T>(k)) *out = value;
}

void PutEvents(const MergeBusCall& call, int k) {
    // The drivers pass 40-byte buffers: the whole list goes, free slots too.
    if (void* out = call.Arg(k)) std::memcpy(out, MergeState.jobEventCodes, sizeof(MergeState.jobEventCodes));
}

int32_t CountOf(std::size_t n) { return static_cast<int32_t>(n); }

int16_t JobStatus(const MergeBusCall& call, bool priceJob) {
    VNCVMergeState& s = MergeState;
    if (!priceJob) {
        if (const uint8_t* cancel = call.ArgAs<const uint8_t>(1)) s.cancelRequested |= *cancel;
    }
    if (const uint8_t* step = call.ArgAs<const uint8_t>(2)) s.runStepFlag = *step;
    if (s.runStepFlag && idleStep) idleStep();
    Put<int32_t>(call, 3, priceJob ? s.priceJobState : s.jobRunState);
    Put<int32_t>(call, 4, s.percentDone);
    Put<int32_t>(call, 5, CountOf(s.missingFonts.size()));
    Put<int32_t>(call, 6, CountOf(priceJob ? s.resourceListB.size() : s.oversetBoxes.size()));
    Put<int32_t>(call, 7, CountOf(s.missingPictures.size()));
    Put<int32_t>(call, 8, s.pageSetsOmitted);
    Put<int32_t>(call, 9, s.pageSetsPrinted);
    Put<int32_t>(call, 10, s.pagesOmittedByRule);
    PutEvents(call, 11);
    Put<int32_t>(call, 12, s.noMatchCount);
    Put<int32_t>(call, 13, s.noDataCount);
    Put<int32_t>(call, 14, s.badReferenceCount);
    // Assets are counted by the preflight check; none are found or missing
    // until it has run.
    Put<int32_t>(call, 15, 0);
    Put<int32_t>(call, 16, 0);
    return static_cast<int16_t>(s.jobResult);
}

}  // namespace

void SetJobIdleStep(JobIdleStep step) { idleStep = step; }

int16_t GetPriceJobStatus(const MergeBusCall& call) { return JobStatus(call, true); }
int16_t GetMergeJobStatus(const MergeBusCall& call) { return JobStatus(call, false); }

int16_t GetJobStatusFigures(const MergeBusCall& call) {
    const VNCVMergeState& s = MergeState;
    Put<int32_t>(call, 1, CountOf(s.missingFonts.size()));
    Put<int32_t>(call, 2, CountOf(s.oversetBoxes.size()));
    Put<int32_t>(call, 3, CountOf(s.missingPictures.size()));
    PutEvents(call, 4);
    return static_cast<int16_t>(s.jobResult);
}
