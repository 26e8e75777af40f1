// What the output passes keep of their progress for the length of one
// output job (a member of the job, so it goes with the job's end).
//
// The records of a job merge one after another into the pages of its
// working copy, each into copies of the same template pages, so the
// counting walk that scales a pass's bar finds as many items every time:
// its counts are taken at the first record and used again while the pass
// walks the same document, with as many pages, over the same of them. The
// counts only scale the bar (a step past the total shows a full bar). The
// job also holds the progress window open from its first pass to its end
// (`HoldProgressWindow`), rather than each pass of each record building
// and closing it again. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// The pages a walk takes in: the document's count, and the first and last
// of them in the merge's page range.
struct WalkedPages {
    int32_t count = 0, first = 0, last = 0;
    bool operator==(const WalkedPages&) const = default;
};

struct OutputPassCounts {
    bool counted = false;
    UIDRef document;
    WalkedPages pages;
    int32_t items = 0, stories = 0;
};

struct OutputPassProgress {
    OutputPassCounts frames;          // the frames pass
    OutputPassCounts framesAndText;   // the frames-and-text pass
    bool windowHeld = false;          // released at the job's end
};
