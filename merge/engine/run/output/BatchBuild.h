// The batch build: the working copy's pages for the next batch of records,
// one copy of the template's pages per page set, with the copy table (one
// entry per page) and the page-set table (one entry per page set) that map
// them to records. Request 573 builds a batch for a driver; the non-driver
// output run builds its ranges the same way. The records' data is merged
// into the pages later (504), not here.
//
// Template pages are the document's first pages-per-record pages. A page
// that exists already is used as it stands; past the end the spread that
// holds the template page is duplicated after the last spread. Main thread
// only; statuses in EngineStatus.
#pragma once

#include <cstdint>

#include "UIDRef.h"

struct BatchBuildOptions {
    bool adaptiveEnd = false;       // stop early when page sets grow slow
    bool cancelButton = false;
    bool reapplyMasters = false;    // with reapplyMasterPages: masters re-applied to new pages
    bool singleSetRules = false;    // page rules applied for a single page set too
    bool deleteItemGroups = true;
};

// The copy table grows by this many entries when full.
inline constexpr int32_t kCopyTableStep = 256;

// Page sets of a batch: 1 without `multiple` or with rule pages; else the
// page sets whose pages fit into `limit` pages, or `requested` when that is
// positive and not larger.
int32_t BatchPageSetCount(bool multiple, int32_t rulePages, int32_t limit, int32_t pagesPerRecord, int32_t requested);

// Builds MergeState.pageSetCount page sets on `document`: 0, or the first
// failing status (305, 306, or a host command's failure as 1).
int16_t BuildBatch(const UIDRef& document, const BatchBuildOptions& options);

// The smart-tag pass of a batch: the installed hook, else RunSmartTagsPass.
int16_t BatchSmartTagsPass(const UIDRef& document);
// The document's page count; 0 without a page list.
int32_t DocumentPageCount(const UIDRef& document);
