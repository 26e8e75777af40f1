/*
 * Answers status polls by copying figures from the shared MergeState into whichever argument slots
 * the caller supplied. The merge and price polls run the same body, where a flag picks the run
 * state and the overset list; the third query reads only the problem counts and the events.
 */
#include "engine/bus/in/queries/status/JobStatusQueries.h"

#include <cstring>

#include "engine/state/VNCVMergeState.h"

namespace {

JobIdleStep idleStep = nullptr;

void PutEvents(const MergeBusCall& call, int k) {
    // The drivers pass 40-byte buffers: the whole list goes, free slots too.
    if (void* out = call.Arg(k)) std::memcpy(out, MergeState.jobEventCodes, sizeof(MergeState.jobEventCodes));
}

int32_t CountOf(std::size_t n) { return static_cast<int32_t>(n); }

// Takes the caller's input first, then runs the idle step, then reads the figures, so the reply
// shows the state after that step.
int16_t JobStatus(const MergeBusCall& call, bool priceJob) {
    VNCVMergeState& s = MergeState;
    if (!priceJob) {
        // OR-ing means that a later poll sending 0 cannot withdraw a cancel already asked for.
        if (const uint8_t* cancel = call.ArgAs<const uint8_t>(1)) s.cancelRequested |= *cancel;
    }
    // Unlike the cancel byte, this one replaces the flag; a poll without a2 leaves the previous
    // choice in force.
    if (const uint8_t* step = call.ArgAs<const uint8_t>(2)) s.runStepFlag = *step;
    if (s.runStepFlag && idleStep) idleStep();
    call.Put<int32_t>(3, priceJob ? s.priceJobState : s.jobRunState);
    call.Put<int32_t>(4, s.percentDone);
    call.Put<int32_t>(5, CountOf(s.missingFonts.size()));
    call.Put<int32_t>(6, CountOf(priceJob ? s.oversetTextFrames.size() : s.oversetBoxes.size()));
    call.Put<int32_t>(7, CountOf(s.missingPictures.size()));
    call.Put<int32_t>(8, s.pageSetsOmitted);
    call.Put<int32_t>(9, s.pageSetsPrinted);
    call.Put<int32_t>(10, s.pagesOmittedByRule);
    PutEvents(call, 11);
    call.Put<int32_t>(12, s.noMatchCount);
    call.Put<int32_t>(13, s.noDataCount);
    call.Put<int32_t>(14, s.badReferenceCount);
    // Assets are counted by the preflight check; none are found or missing
    // until it has run.
    call.Put<int32_t>(15, 0);
    call.Put<int32_t>(16, 0);
    return static_cast<int16_t>(s.jobResult);
}

}  // namespace

void SetJobIdleStep(JobIdleStep step) { idleStep = step; }

int16_t GetPriceJobStatus(const MergeBusCall& call) { return JobStatus(call, true); }
int16_t GetMergeJobStatus(const MergeBusCall& call) { return JobStatus(call, false); }

int16_t GetJobStatusFigures(const MergeBusCall& call) {
    const VNCVMergeState& s = MergeState;
    call.Put<int32_t>(1, CountOf(s.missingFonts.size()));
    call.Put<int32_t>(2, CountOf(s.oversetBoxes.size()));
    call.Put<int32_t>(3, CountOf(s.missingPictures.size()));
    PutEvents(call, 4);
    return static_cast<int16_t>(s.jobResult);
}
