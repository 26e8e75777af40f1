// 504 and 573: what a driver sends before each record range, and the build
// of a batch's pages.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "engine/bus/MergeBusCall.h"

// The three keyword start values the driver sends with each range.
struct KeywordStartValues {
    int32_t values[3] = {};
};
KeywordStartValues& RangeKeywordStarts();

// 504: a1 the document, a2 receives the records done, a3..a8 the page
// extends and media size, a9..a11 the keyword start values (all required:
// -1 and no work without any of them). Sets the merge state and the job
// options, merges the range and answers -1 when the merge stopped.
int16_t SetMergeParameters(const MergeBusCall& call);

// The records a batch holds: 1 unless whole-page batches are asked for
// (flag2) and no page has page rules; then the batch limit (250 when set
// to automatic) divided by the pages per record, rounded up, at most num0.
// Pages per record 0 (a document without pages) gives 1.
int32_t RecordBatchSize(bool wholePages, bool pageRules, int32_t pagesPerRecord, int32_t limit);
// 573: builds the batch's pages; status 0, failures in EngineStatus.
int16_t MergeRecordBatch(const MergeBusCall& call);
