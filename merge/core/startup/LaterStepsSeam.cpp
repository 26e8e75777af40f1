/*
 * Supplies weak pass-through steps for the idle pass, replaced at link time by strong definitions.
 */
#include "core/startup/LaterStepsSeam.h"

#define LATER_STEP __attribute__((weak))

LATER_STEP int16_t RunPendingMergeJob(int16_t status) { return status; }
LATER_STEP int16_t RunPendingMergeStep(int16_t status) { return status; }
