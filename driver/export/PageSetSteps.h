// PageSetSteps: the walk over a batch's pages while its page sets are
// written: which pages the merge plug-in omitted, how many copies of each
// page set to write (its copies control box against the copies list), and
// the name text the batch's files are named after.
#pragma once

#include <cstdint>
#include <string>

struct PageWalk {
    int32_t* omittedPages = nullptr;  // page indices (the merge plug-in's allocation)
    // Bit 0: a page rule left the page out; bit 1: its page set was left out
    // for its record's problems.
    int32_t* omittedFlags = nullptr;
    int32_t pageCount = 0;            // pages of the batch
    int32_t batchPage = 0;            // page index within the batch
    int32_t pageInSet = 0;            // 0 .. pages per page set - 1
    int32_t pageSet = 0;
    int32_t copiesLeft = 0;
    bool copiesChecked = false;       // the last copies check's result
    bool keptPage = false;
    int32_t pageFlags = 0;            // the flags of the page walked last (540)
    std::string nameText;             // of the batch's first kept page, cleaned
};
PageWalk& GetPageWalk();
// State 33 of the PPML build: the results of the batch's page sets (their
// records' problems into the report), then the page-set step (state 34).
void CollectPageSetResults();
// The warnings the merge plug-in found since the last call (a font set in
// another, characters no font shows, a field the data lacks) go into the
// job's warnings.
void TakeMergeWarnings();

// Batch start: counts and reports the omitted pages, renews the name text
// and resets the walk.
void ReportOmittedPages();
// One page; true when the batch is finished or the job cancelled.
bool StepPageSetPage();
void ReleaseOmittedPageLists();
// False when the merge plug-in keeps no copies list. Otherwise `copies` is
// the list's entry for the page set; a control box that is not a number, or
// empty, cancels the job with its message, one that differs from the entry
// only logs a warning.
bool CheckCopiesControlBox(int32_t pageSet, int32_t page, int32_t* copies, uint8_t* cancel);

// An entry of the job's font list (filled by 572): the font's file name and
// its path inside the job's "TempFiles" folder. False past the end.
bool GetPageSetListEntry(int32_t n, unsigned char* name, std::string* path);
