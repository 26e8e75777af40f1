// The index engine's state: one build at a time, from its request through
// its batch to the writing of the index. Everything is reset at start-up
// and released when a batch is finished. Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "UIDRef.h"
#include "build/PageCollisionList.h"
#include "collect/IndexEntry.h"

// `IndexOutputType`, stored as the preference `outputType`.
enum IndexOutputType : int32_t {
    ProductIndex = 0,
    MfgIndex = 1,
    CombinedIndex = 2,
    SearchKeyIndex = 3,
    EntryListings = 4,
    RenumberDocuments = 6,
};

struct IndexBuildState {
    int16_t buildRequested = 0;
    int16_t batchRunning = 0;
    // What the running batch does and over which page items: taken when it
    // starts, so that a request or page proof made between two of its
    // steps (they store their choices in the preferences) cannot turn it
    // into another kind of batch halfway.
    int32_t batchOutputType = 0;
    int32_t batchLayerScope = 0;
    UIDRef currentDocument;
    // The document and item numbers of the running collection.
    IndexCollectionContext counters;
    int32_t collectedCount = 0;
    IDFile outputFile;  // kept for the plug-in's lifetime
    IndexEntryList entries;
    PageCollisionList collisions;
    // The number the next renumbered document's start page receives.
    int32_t runningPageNumber = 0;
};

IndexBuildState& BuildState();

// The host's import filters the Tagged Text steps use, found by name at
// start-up (indexes in the host's list of import providers; -1 when none).
struct TabulonImportFilters {
    int32_t rtf = -1, taggedText = -1, text = -1;
};
TabulonImportFilters& ImportFilters();

// Clears the build flags, the document, the entries, the counters and the
// pages, and looks up the three import filters.
void ResetIndexEngineState();
