// The merge run: starting a merge records what is to be done; the idle
// task's next call does it. A single merge works on one document inside one
// undoable command sequence; a batch hands a list of documents to the batch
// processor, which calls back once per document, one document per idle
// call.
//
// Status passing: every call that takes a status returns a non-zero one
// unchanged and does nothing. Failures before a document's command
// sequence begins leave the document untouched. Main thread only; the idle
// task's busy flag keeps two runs from overlapping.
#pragma once

#include <cstdint>

#include "strings/PStr255.h"

class IDocument;

// Mode -1: the merge command (opens the process-document dialog when the
// merge-dialog preference is on, else as mode 0); 0 merge; 1 report set-up
// then merge; 2 batch set-up then batch merge; 3 the variable-link report
// (nothing pending). Returns the new status.
int16_t StartMerge(int16_t status, int16_t mode);

// The idle task's two merge steps, in this order. Weak, so the idle task's
// own tests may stand in for them.
int16_t RunPendingMergeJob(int16_t status);
int16_t RunPendingMergeStep(int16_t status);

// True while no output run is in progress.
bool IsMergeIdle();

// Merges one document (null: nothing merged, reported as such). `stopWord`
// (may be null) is the batch processor's, only read; the merge's own stops
// never reach it. *mergedOk (may be null) gets 1 when the document merged
// without a negative result or was stopped on purpose.
int16_t MergeDocument(IDocument* document, const PStr255 documentName, int16_t lastDocument,
                      const int16_t* stopWord, int16_t* mergedOk, int16_t status);

// The report code of a combined merge result.
int32_t MergeReportCode(int16_t result);

// Combines the two passes' results: when only one is non-zero it is taken
// with its message; when both are, the smaller with its own message.
int16_t CombineMergeResults(int16_t textResult, const PStr255 textMessage, int16_t framesResult,
                            const PStr255 framesMessage, PStr255 message);

// After a document merge: ends the first-on tracking and the Sarnet sort,
// and adds the fonts the host reports missing in `document` to the
// missing-font list, each name once (ASCII case ignored).
void CollectMissingFonts(IDocument* document);
