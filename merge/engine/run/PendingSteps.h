// The steps of the merge engine whose owners are not built yet: one list,
// each slot with the step's name and why it is missing. At start-up the
// plug-in puts a stand-in into every listed slot of OutputRunHooks,
// DriverRequestHooks and OutputPreparationHooks; reaching one writes one
// line to the job log ("<step> is not available in this build", once per
// job log) and answers what the run needs to go on: a dialog confirmed
// with nothing changed, a walk or a script with nothing done.
//
// Slots with a built-in owner are not listed: the seams textPass,
// framesPass, smartTagsPass and ticks run their owner whenever no test puts
// something else there. When an owner lands, its entry leaves the list and
// the owner is installed at start-up in its place. Main thread only.
#pragma once

#include <cstddef>

struct PendingStep {
    const char* slot;    // hook struct and member
    const char* step;    // as the job log names it
    const char* reason;  // what is missing
};

// The list, in slot order.
const PendingStep* PendingSteps(std::size_t* count);

// Puts the stand-ins into the listed slots (a slot a test has filled is
// left alone).
void InstallPendingSteps();

// The job-log line for `step`, written once per job log.
void ReportPendingStep(const char* step);
