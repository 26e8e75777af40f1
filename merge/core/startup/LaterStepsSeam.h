// Steps of start-up, shutdown and the idle task whose owners come later.
// Each does nothing (and passes its status through) until its owner builds
// it and removes it from here:
// - RunPendingMergeJob, RunPendingMergeStep: [merge run] (pending merges and
//   the chained output-run steps).
// They are weak definitions, so a test may stand in for a later owner.
#pragma once

#include <cstdint>

int16_t RunPendingMergeJob(int16_t status);
int16_t RunPendingMergeStep(int16_t status);

