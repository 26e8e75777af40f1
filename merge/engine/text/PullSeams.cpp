#include "engine/text/PullSeams.h"

namespace {

bool NoReport() { return false; }
int16_t NoReportEntry(const TextReportEntry&) { return 0; }
bool NoAssetList() { return false; }
int16_t NoAssetUse(const ExtractionRecord*, const uint8_t*, int32_t, int16_t, int32_t) { return 0; }
int16_t NoPlaceholders(uint8_t**, int32_t*, int32_t, const UIDRef&) { return 0; }
int16_t NoActionFrames(const UIDRef&, int32_t, int16_t* hasActionFrames) {
    if (hasActionFrames) *hasActionFrames = 0;
    return 0;
}
int16_t NoVarTables(const UIDRef&) { return 0; }
void NoFlush() {}

PullSeamProcs Defaults() {
    PullSeamProcs procs;
    procs.hasReportEntries = NoReport;
    procs.addTextReportEntry = NoReportEntry;
    procs.isAssetUseListActive = NoAssetList;
    procs.addAssetUse = NoAssetUse;
    procs.expandPlaceholders = NoPlaceholders;
    procs.queueActionFramesOfItem = NoActionFrames;
    procs.applyVarTablesOfItem = NoVarTables;
    procs.flushActionFrameQueue = NoFlush;
    return procs;
}

}  // namespace

PullSeamProcs& PullSeams() {
    static PullSeamProcs procs = Defaults();
    return procs;
}

void ResetPullSeams() { PullSeams() = Defaults(); }
