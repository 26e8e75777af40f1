#include "core/startup/LaterStepsSeam.h"

#include "engine/outputrun/OutputRun.h"

#define LATER_STEP __attribute__((weak))

LATER_STEP int16_t RunPendingMergeJob(int16_t status) { return status; }
// Until its owner builds the idle step, it runs the output-run steps alone.
LATER_STEP int16_t RunPendingMergeStep(int16_t status) { return RunOutputSteps(status); }
