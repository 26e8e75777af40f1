// The output run: one merge of a record range that produces output rather
// than a merged copy in place. The idle step chains the three steps on
// every call (RunOutputSteps), each acting only in its own outputState: 1
// start, 2 step (repeated while the run lasts), 3 finish, then 0. A driver
// run is led by the driver and only polled here (307); every other kind is
// merged here range by range on a working copy, as the drivers do.
//
// Statuses pass the engine's way: each step returns a non-zero incoming
// status unchanged. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "engine/run/OutputTypes.h"

int16_t StartOutputRun(int16_t status);
int16_t StepOutputRun(int16_t status);
int16_t FinishOutputRun(int16_t status);
// finish(step(start(status))): what the merge engine's idle step calls.
int16_t RunOutputSteps(int16_t status);

// The next record range of a non-driver run, on the target document.
int16_t MergeNextRange(bool cancelled, int16_t status);
// The range merge: page rules (with an error-text buffer), the pull passes
// in `passOrder`, the end-of-range steps and the advance of the records.
// Answers the engine's error word, 0 when a pass asked to stop.
int16_t MergeRecordRange(const UIDRef& document, int16_t passOrder, bool prepare, bool progress, char* errorText,
                         int16_t status);
// The records the next range merge takes: its page sets (times the copies
// in duplication mode 1), at least one, at most the records of the pass
// still to do.
int32_t RangeRecordStep();

// The working-copy steps of a non-driver run.
int16_t OpenRunDocument(int16_t status);
int16_t PrepareNextRange(bool firstRange, int16_t status);
int16_t CloseRunDocument(int16_t status);

// Removes the pages of page sets that received no data (not the first page
// set, nor one marked omitted); 326 when it cannot.
int16_t DeleteEmptyPages(const UIDRef& document, int16_t status);
// Adds the page counts of the kept output units to both printed-page
// counters.
void CountPrintedPages();
// Raises the run's problem flag when a page set had both data and lookups
// outside the range.
void MarkPageSetProblems();
