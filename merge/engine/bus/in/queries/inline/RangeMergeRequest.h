// 504: what a driver sends before each record range.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "bus/MergeBusCall.h"

// The three keyword start values the driver sends with each range.
struct KeywordStartValues {
    int32_t values[3] = {};
};
KeywordStartValues& RangeKeywordStarts();

// 504: a1 the document, a2 receives the records done, a3..a8 the page
// extends and media size, a9..a11 the keyword start values (all required:
// -1 and no work without any of them). Sets the merge state and the job
// options, merges the range (its error word into EngineStatus) and answers
// -1 when the range merge failed.
int16_t SetMergeParameters(const MergeBusCall& call);
