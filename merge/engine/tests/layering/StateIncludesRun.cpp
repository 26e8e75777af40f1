// Compiled as part of the state stage: state/ names no stage above it, so
// this include of the run stage must not resolve (the test that builds this
// file passes only on that error).
#include "engine/run/MergeRun.h"
