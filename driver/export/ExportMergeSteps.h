// ExportMergeSteps: the merging the PDF export provider does between pages:
// once the pages of a batch are written, the batch is rolled back and the
// next records are merged into the working document inside a new abortable
// command sequence, so each page is written from the records it belongs to.
//
// The steps run in a loop on every page event until one waits for the next
// page; an export starts and ends with the state at 0.
#pragma once

#include <cstdint>
#include <string>

class ICommandSequence;

struct ExportMerge {
    int16_t state = 0;          // ExportMergeState, 0 to 8
    int16_t savedNextState = 7;
    uint8_t cancel = 0;         // the export's own cancel flag
    int32_t quota = 0;          // record instances this run may take
    int32_t taken = 0;          // of them, merged so far
    int32_t pagesExported = 0;  // in this export
    int32_t pagesToExport = 0;  // the page list's length
    int32_t pagesKept = 0;
    int32_t batchPagesKept = 0; // of them, pages of the running batch
    uint8_t keep = 0;           // the current page's keep flag
    int32_t pageFlags = 0;      // the current page's flags (540); 0 when merging has stopped
    uint8_t batchDone = 0;
    int32_t batchUnits = 0;     // output units of the running batch
    int32_t outputUnits = 0;    // the job's running total at the last finished batch
    int32_t documentCount = 0;  // pages of the working document when the batch was merged
    ICommandSequence* batchSequence = nullptr;
    std::string batchText;      // the progress text of the running batch
};
ExportMerge& GetExportMerge();
void ResetExportMerge();

// One page event's run of the steps.
void RunExportMergeSteps();
void MergeNextBatch();
// Rolls the batch's sequence back and ends it, then 586.
void RollBackExportBatch();
// Once a printed batch is rolled back: the job's progress shows the share
// of the batch's pages that were printed (pages kept x 100 / (pages per
// record x records of the batch)) under the batch's text.
void ShowBatchEndProgress();

// A step of the page walk, or a completion that came while the export ran:
// 0 moves to the saved next state, anything else stops merging (state 8).
void ExportStepCompleted(int32_t status);
