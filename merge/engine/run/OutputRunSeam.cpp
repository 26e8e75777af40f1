#include "engine/run/OutputRunSeam.h"

// Weak, so the owner's definitions replace these when they land.
__attribute__((weak)) int16_t StartOutputRun(int16_t status) { return status; }
__attribute__((weak)) int16_t StepOutputRun(int16_t status) { return status; }
__attribute__((weak)) int16_t FinishOutputRun(int16_t status) { return status; }
