// The three steps of an output run that the idle task chains after a
// pending merge, until their owner [output run] (merge/engine/output)
// builds them and removes this header. Each takes the previous step's
// status and, until then, passes it through.
#pragma once

#include <cstdint>

int16_t StartOutputRun(int16_t status);
int16_t StepOutputRun(int16_t status);
int16_t FinishOutputRun(int16_t status);
