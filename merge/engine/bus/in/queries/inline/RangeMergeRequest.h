// 504: what a driver sends before each record range.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "bus/MergeBusCall.h"
#include "engine/run/OutputJob.h"

// The keyword start values of the last range: the living job's, else those
// of a range merged outside a job.
KeywordStartValues& RangeKeywordStarts();

// 504: a1 the document, a2 receives the records done, a3..a8 the page
// extends and media size, a9..a11 the keyword start values (all required:
// -1 and no work without any of them). num0 the first record (inside the
// data), num1 the end, num2 the copies (1 or more), num3 the duplication
// mode (1, 3, 4 or 5): anything else answers -1 with nothing changed. Sets
// the merge state (the range cut to the run's last record) and the job
// options, merges the range (its error word into EngineStatus) and answers
// -1 when the range merge failed.
int16_t SetMergeParameters(const MergeBusCall& call);
