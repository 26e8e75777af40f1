// JobSteps: the steps of an output job that later work supplies. Each is a
// seam with a small stand-in behaviour until its owner replaces it:
//
//   setupDialog                               each build's set-up dialog
//   reportDialog, writeReport                 each build's report dialog and
//                                             its job-log report
//   ppmlPageSetStep                           the PPML writer
//
// The format steps below are empty in the framework; each format's
// definition installs its own (SetFormatJobSteps) when its plug-in loads.
// Tests replace them to follow a job step by step.
#pragma once

#include <cstdint>
#include <functional>

struct JobSteps {
    // State 2 of an interactive job: the set-up dialog. Its OK saves the
    // preferences and sets state 5, its Cancel state 0.
    std::function<void()> setupDialog;
    // State 41 of an interactive job: the build's report dialog (PDF 261,
    // PPML 257, OPS 263), whose closing sets state 44.
    std::function<void()> reportDialog;
    // State 41 of an automated job: the format's report is written (the
    // OPS build writes none).
    std::function<void()> writeReport;
    // State 34: the build's page-set step. Stand-in: the batch's page sets
    // count as written.
    std::function<void()> ppmlPageSetStep;

    // State 5, after the framework's job values are set: the format's job
    // start. A refusal (or a cancelled save dialog) sets the cancel flag.
    std::function<void()> formatJobStart;
    // State 2 of an automated job, before the preferences are saved.
    std::function<void()> automatedSetup;
    // State 11: the pre-rendering request and the pre-processing; sets the
    // next state. Empty: the framework's.
    std::function<void()> prepareWholeJob;
    // State 35: the current output file is finished. Empty: the framework's
    // (FinishJobOutput).
    std::function<void()> finishFile;
    // First actions of states 43 and 44.
    std::function<void()> cancelJob;
    std::function<void()> endJob;
};

JobSteps& GetJobSteps();
// The format's installer, run over the stand-ins whenever they are made
// (also by ResetJobSteps). Called from a static initialiser of the format.
void SetFormatJobSteps(void (*install)(JobSteps&));
// Back to the stand-in behaviours.
void ResetJobSteps();
