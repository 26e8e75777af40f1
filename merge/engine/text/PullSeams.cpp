/*
 * Holds the one table of procedures through which the text pull reaches the report, the asset-use
 * list and placeholder expansion. Defaults() fills every member, so callers need no null test
 * before a call.
 */
#include "engine/text/PullSeams.h"

#include "reports/assets/AssetUseList.h"
#include "reports/placeholders/DataPlaceholders.h"

namespace {

bool NoReport() { return false; }
int16_t NoReportEntry(const TextReportEntry&) { return 0; }
bool AssetListActive() { return IsAssetUseListActive() != 0; }
// A text link's use: frame use 0.
int16_t TextAssetUse(const ExtractionRecord* extraction, const uint8_t* value, int32_t length, int16_t textKind,
                     int32_t assetIndex) {
    return AddAssetUse(extraction, 0, value, length, textKind, assetIndex, nullptr, 0);
}
// The link's frame goes to the link resolution as its context.
int16_t ExpandValuePlaceholders(uint8_t** value, int32_t* length, int32_t recordIndex, const UIDRef& frame,
                                int16_t utf8) {
    return ExpandPlaceholdersInBuffer(value, length, recordIndex, &frame, utf8);
}

PullSeamProcs Defaults() {
    PullSeamProcs procs;
    procs.hasReportEntries = NoReport;
    procs.addTextReportEntry = NoReportEntry;
    procs.isAssetUseListActive = AssetListActive;
    procs.addAssetUse = TextAssetUse;
    procs.expandPlaceholders = ExpandValuePlaceholders;
    return procs;
}

}  // namespace

PullSeamProcs& PullSeams() {
    // Built on the first call and kept until the program ends; callers share this one table
    // through the reference.
    static PullSeamProcs procs = Defaults();
    return procs;
}

// Assigns into the existing table, so references taken earlier stay valid.
void ResetPullSeams() { PullSeams() = Defaults(); }
