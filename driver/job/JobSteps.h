// JobSteps: the steps of an output job that later work supplies. Each is a
// seam with a small stand-in behaviour until its owner replaces it:
//
//   setupDialog                               each build's set-up dialog
//   reportDialog, writeReport                 each build's report dialog and
//                                             its job-log report
//   ppmlPageSetStep                           the PPML writer
//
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
};

JobSteps& GetJobSteps();
// Back to the stand-in behaviours.
void ResetJobSteps();
