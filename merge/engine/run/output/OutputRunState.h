// The output run's own flags beside the merge state (VNCVMergeState.h):
// whether the run is to stop, whether the user cancelled, the run's range
// counter, and the flags the start sets for the steps. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"

struct OutputRunState {
    int16_t outputRunStopped = 1;  // 1: no run in progress, or the run is to stop
    int16_t outputCancelled = 0;
    int32_t rangeCounter = 0;      // ranges merged by this run
    bool emptyRun = false;         // nothing to merge (the run only shows or checks)
    bool noAdvance = false;        // the preview: the current record stays
    bool askUser = false;          // the pull callbacks may ask the user
    bool singlePageSet = false;
    bool problemFlag = false;      // a page set had data and lookups outside the range
    bool companionFlag = false;
    bool outputStartModuleAnswered = false;  // 'Zvq7' answered 1190 with 0
    bool running = false;
    bool openedHere = false;       // the run document was opened by the run
    bool driverFailed = false;     // the driver's poll answered a failed job
    int32_t pagesBuilt = 0;
    int32_t pagesOmitted = 0;
    int32_t pendingOutputType = 0;  // a change of outputTypeCode waiting for the finish
};

OutputRunState& OutputRun();
// The flag that ends the running output job on the next idle step.
void SetMergeAbortRequested();
