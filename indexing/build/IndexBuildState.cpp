/*
 * Holds the build state and the import filter indexes as function-local statics, created on first
 * use and handed out by reference, so callers share the same objects.
 */
#include "build/IndexBuildState.h"

#include "PMString.h"
#include "text/ScratchStoryImport.h"

IndexBuildState& BuildState() {
    static IndexBuildState state;
    return state;
}

TabulonImportFilters& ImportFilters() {
    static TabulonImportFilters filters;
    return filters;
}

// Leaves outputFile, the batch's type and layer scope, and runningPageNumber as they are.
void ResetIndexEngineState() {
    IndexBuildState& state = BuildState();
    state.buildRequested = 0;
    state.batchRunning = 0;
    state.currentDocument = UIDRef();
    state.entries.clear();
    state.counters.documentNumber = 0;
    state.counters.itemNumber = 0;
    state.collectedCount = 0;
    state.collisions.Clear();
    TabulonImportFilters& filters = ImportFilters();
    filters.rtf = FindImportProvider(PMString("RTF Import Filter", PMString::kNoTranslate));
    filters.taggedText = FindImportProvider(PMString("InDesign Tagged Text", PMString::kNoTranslate));
    filters.text = FindImportProvider(PMString("Text Import Filter", PMString::kNoTranslate));
}
