// JobSteps: the steps of an output job that later work supplies. Each is a
// seam with a small stand-in behaviour until its owner replaces it:
//
//   setupDialog, reportDialog, writeReport   [driver set-up dialogs]
//   exportRecordsToPDF, printRecordsToPostScript,
//   exportStepCompleted                       [record range export]
//   ppmlPageSetStep                           the PPML writer
//
// Tests replace them to follow a job step by step.
#pragma once

#include <cstdint>
#include <functional>

struct JobSteps {
    // State 2 of an interactive job: the set-up dialog. Its OK saves the
    // preferences and sets state 5, its Cancel state 0. Stand-in: OK.
    std::function<void()> setupDialog;
    // State 41 of an interactive job: the report dialog (261), whose closing
    // sets state 44. Stand-in: closed at once.
    std::function<void()> reportDialog;
    // State 41 of an automated job: the format's report is written.
    // Stand-in: nothing written.
    std::function<void()> writeReport;
    // Exports n page sets into the temporary output file (state 19).
    // Stand-in: the page sets count as exported, and the job reports its
    // status as the export would after each batch.
    std::function<void(int32_t pageSets)> exportRecordsToPDF;
    // A completion that arrives while the PDF export runs moves the export
    // provider's own step. Stand-in: nothing to move.
    std::function<void(int32_t status)> exportStepCompleted;
    // The same for the PostScript print (state 24).
    std::function<void(int32_t pageSets)> printRecordsToPostScript;
    // State 34: the build's page-set step. Stand-in: the batch's page sets
    // count as written.
    std::function<void()> ppmlPageSetStep;
};

JobSteps& GetJobSteps();
// Back to the stand-in behaviours.
void ResetJobSteps();
