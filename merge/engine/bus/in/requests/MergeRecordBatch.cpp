/*
 * Prepares the document for one batch of records and builds it: script and link passes first, then
 * fresh merge tables, then the batch size, then BuildBatch. The outcome goes to EngineStatus, and
 * a status already set there makes the request do nothing, so an earlier error survives.
 */
#include "engine/bus/in/requests/MergeRecordBatch.h"

#include "core/prefs/AppPrefs.h"
#include "engine/run/output/BatchBuild.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"
#include "records/sources/RecordEngine.h"

namespace {

constexpr int32_t kAutoBatchPages = 250;

}  // namespace

int16_t HandleMergeRecordBatch(const MergeBusCall& call) {
    const UIDRef* document = call.ArgAs<UIDRef>(1);
    if (!document || document->IsNil() || EngineStatus != 0) return 0;
    const DriverRequestHooks& hooks = RequestHooks();
    VNCVMergeState& s = MergeState;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    if (hooks.preprocessingScript) hooks.preprocessingScript();
    if (prefs.priceModeLinks != 0) {
        BatchSmartTagsPass(*document);
        s.smartTagsApplied = 1;
    }
    if (call.Flag(0) != 0 && hooks.optimizeLinksPass) hooks.optimizeLinksPass(*document);
    // The pages are counted after the script and the passes, so the tables fit the document as
    // those leave it.
    ResetMergeTablesFor(DocumentPageCount(*document));
    // With batchSizeAuto set the limit is 250 whatever batchSize holds; with it 0 and batchSize 40
    // the limit is 40.
    const int32_t limit = prefs.batchSizeAuto != 0 ? kAutoBatchPages : prefs.batchSize;
    s.pageSetCount = BatchPageSetCount(call.Flag(2) != 0, GetRulePageCount(), limit, s.spreadsPerRecord, call.Num(0));
    BatchBuildOptions options;
    // Only the value 1 turns this on, whereas any non-zero batchSizeAuto selects the automatic
    // limit above.
    options.adaptiveEnd = prefs.batchSizeAuto == 1;
    options.cancelButton = call.Flag(1) != 0;
    options.reapplyMasters = call.Flag(3) != 0;
    options.singleSetRules = call.Flag(4) != 0;
    EngineStatus = BuildBatch(*document, options);
    return 0;
}
