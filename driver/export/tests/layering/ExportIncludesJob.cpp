// Compiled as part of the export stage: export/ names no stage above it, so
// this include of the job stage's header must not resolve (the test that
// builds this file passes only on that error).
#include "JobSteps.h"
