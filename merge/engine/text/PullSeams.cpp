#include "engine/text/PullSeams.h"

#include "reports/assets/AssetUseList.h"

namespace {

bool NoReport() { return false; }
int16_t NoReportEntry(const TextReportEntry&) { return 0; }
bool AssetListActive() { return IsAssetUseListActive() != 0; }
// A text link's use: frame use 0.
int16_t TextAssetUse(const ExtractionRecord* extraction, const uint8_t* value, int32_t length, int16_t textKind,
                     int32_t assetIndex) {
    return AddAssetUse(extraction, 0, value, length, textKind, assetIndex, nullptr, 0);
}
int16_t NoPlaceholders(uint8_t**, int32_t*, int32_t, const UIDRef&) { return 0; }

PullSeamProcs Defaults() {
    PullSeamProcs procs;
    procs.hasReportEntries = NoReport;
    procs.addTextReportEntry = NoReportEntry;
    procs.isAssetUseListActive = AssetListActive;
    procs.addAssetUse = TextAssetUse;
    procs.expandPlaceholders = NoPlaceholders;
    return procs;
}

}  // namespace

PullSeamProcs& PullSeams() {
    static PullSeamProcs procs = Defaults();
    return procs;
}

void ResetPullSeams() { PullSeams() = Defaults(); }
