// JobEngine: the output job's state machine, run one pass per idle call
// from the accepted 306 (state 1) to idle (state 0).
//
// A pass runs states until one waits for the merge plug-in, for a dialog or
// reaches idle. A request state stores the state its successful completion
// moves to and waits; the completion (selector 402) moves the job on, or,
// on a failure, marks the job failed and takes the finishing route (43)
// without ever coming back to a step of it (FailWaitingStep, JobSend.h). A request the receiver does not take at once
// (a non-zero immediate answer) is a failed completion: no completion would
// ever come. A raised cancel flag sends the job to 43 before the next state.
#pragma once

#include <cstdint>
#include <functional>

#include "JobRequests.h"


// Hooks the engine into the driver's idle task and 402 answer.
void InstallDriverJobEngine();

void RunOutputStateMachine();
// The 402 answer: 0, or -1 for a selector the driver does not wait for.
int32_t OnMergeRequestCompleted(const void* completion);

// Told each state a pass is about to run (diagnostics and tests; empty by
// default).
std::function<void(int16_t state)>& JobStateTrace();

// The states' own work.
void SetupOutputJob();
void BeginRecordBatch();
void EndOutputJob();
void DeleteJobTempFiles();
void ShowJobReport();
// After 42 and 43: through 37 when the working document is open, straight to
// the report when the job never got its resources, else to 39.
void TakeFinishingRoute();
// State 2: the set-up dialog, or the automated job's own set-up.
void StartOutputFromDialogOrJob();
// State 11's pre-rendering request (nothing is sent for mode 0). A pass
// that fails shows message 47; a failure or Pruvo's stop answer sets state
// 43 and answers false. With `replyTextFails` the text Pruvo hands back in
// place of an alert it did not show fails the pass too, and is shown (for
// an automated job: logged) before message 47.
bool RequestPrerendering(const OptimizeRequest& request, bool replyTextFails = false);
// The job's progress line (slot 0) with driver message n.
void ShowJobProgressMessage(int32_t n);
