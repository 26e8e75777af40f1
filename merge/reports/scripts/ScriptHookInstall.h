// Points the merge engine's script hooks at the script runs: the output
// preparation's pre-processing script, the workflow script of a driver's
// document build (its answer is not asked for) and the session scripts at
// the start of an output run. The merge start's and the batch document's
// hooks have the same runs as their defaults (ReportHooksSeam.h).
#pragma once

#include <cstdint>

// The pre-processing script as a veto: when its file exists but no script
// module answered (-1), the user learns why nothing happens from the
// "scripting support not installed" alert (in automation, the job log).
int16_t RunPreprocessingVeto();

void InstallScriptHooks();
