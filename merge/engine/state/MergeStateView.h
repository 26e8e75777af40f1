// MergeStateView: what the keyword links read of the running merge.
//
// The merge state fills one MergeStateValues as a job runs and installs it
// with SetMergeStateView; until then (and for tests that set the values
// directly) MergeStateView() answers a process-wide instance whose fields
// are all at their "no merge running" values. The view is read-only for the
// readers; only its owner writes it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

// One page of the merged document: the record it was made for, its position
// (from 0) among that record's pages, and whether it was left out.
struct MergedPageEntry {
    int32_t record = 0;
    int32_t position = 0;
    uint8_t omitted = 0;
};

struct MergeStateValues {
    int32_t currentRecord = 0; // the record being merged
    int32_t firstRecord = 0;   // first record of the record range
    int32_t sequenceBase = 0;  // record number the run's sequence counts from
    std::vector<MergedPageEntry> pages;  // empty: no page table
    // Running page counts up to and including page p (index p), for the job
    // and for the current run; a page beyond them counts as its index + 1.
    std::vector<int32_t> jobPageCounts;
    std::vector<int32_t> runPageCounts;
    int32_t jobCount = 1;
    int32_t jobsToProcess = 1;
    int32_t templatePageCount = 0;  // pages of the document being merged
    int32_t spreadsPerRecord = 1;

    int32_t RunningPageCount(int32_t page, bool jobLevel) const;
};

// The values in force (never null).
MergeStateValues& MergeStateView();
// Installs `values` (the caller keeps it alive); null restores the
// process-wide instance.
void SetMergeStateView(MergeStateValues* values);
