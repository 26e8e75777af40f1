/*
 * Defines the table of string keys for the fixed merge-results items, in which a key's index is
 * its place in the list, so an inserted key shifts those after it.
 */
#include "ui/merge/MergeResults.h"

// The size must equal the one in the extern declaration; with fewer keys than that, the remaining
// entries would be null pointers.
const char* const kMergeResultsFixedKeys[10] = {
    "0x1B9D00kVNCVCorvaneMergeResultsMergeCurrentDocumentKey",
    "0x1B9D00kVNCVCorvaneMergeResultsFileBuildDocKey",
    "0x1B9D00kVNCVCorvaneActionPopupSeparatorItemKey",
    "0x1B9D00kVNCVCorvaneMergeResultsPreviewPopupItemKey",
    "0x1B9D00kVNCVCorvaneMergeResultsProofLinksKey",
    "0x1B9D00kVNCVCorvaneMergeResultsLinkReportKey",
    "0x1B9D00kVNCVCorvaneMergeResultsShortestLineTestKey",
    "0x1B9D00kVNCVCorvaneMergeResultsLongestLineTestKey",
    "0x1B9D00kVNCVCorvaneMergeResultsPreflightReportKey",
    "0x1B9D00kVNCVCorvaneMergeResultsOversetTextReportKey",
};
