/*
 * Prepares and requests a merge of the current record over a page range, or merges into the
 * selection directly. Binding a document resets the pages and sets priceJobState to 1; the range
 * and option calls then fill in MergeState and AppPrefs. The start call merges nothing itself: it
 * raises mergePending and moves the state to 2. The selection merge uses neither the bound
 * document nor the pages.
 */
#include "engine/bus/in/jobs/PriceJobHandlers.h"

#include "IActiveContext.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "core/prefs/AppPrefs.h"
#include "engine/bus/in/jobs/JobOptions.h"
#include "engine/bus/in/jobs/MergeSessionHandlers.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "engine/state/VNCVMergeState.h"

namespace {

// The flags of a plain merge of the current record.
void SetPlainMergeFlags() {
    // Both the bound document's merge and the selection merge need these values. Record mode is 1
    // here, where a merge session sets 2, so flags left by a session must be overwritten.
    MergeState.mergeDataFlag = 1;
    MergeState.reportFlag = 0;
    MergeState.batchFlag = 0;
    MergeState.recordMode = 1;
    AppPrefs().batchModeFlag = 0;
}

// Pages as a client gives them: both, neither negative, in order.
bool ValidPageRange(const int32_t* first, const int32_t* last) {
    // The null tests come first because the later terms read through the pointers.
    return first && last && *first >= 0 && *last >= 0 && *first <= *last;
}

}  // namespace

int16_t HandleSetPriceDocument(const MergeBusCall& call) {
    InterfacePtr<IDocument> document = BusCallDocument(call.ArgAs<const UIDRef>(1));
    if (!document) return kBusNoDocument;
    WriteAppPrefs();
    MergeState.pendingMergeDocument = ::GetUIDRef(document.get());
    // Pages of an earlier document must not carry over; 0 and 0 stands for all pages.
    MergeState.firstPage = MergeState.lastPage = 0;
    ClearMergeJobProblems(false);
    SetPlainMergeFlags();
    MergeState.priceJobState = 1;
    return 0;
}

int16_t HandleSetPricePageRange(const MergeBusCall& call) {
    if (MergeState.mergeRunning) return kBusWrongState;
    const int32_t* first = call.ArgAs<const int32_t>(1);
    const int32_t* last = call.ArgAs<const int32_t>(2);
    if (!ValidPageRange(first, last)) return kBusBadRange;
    MergeState.firstPage = *first;
    MergeState.lastPage = *last;
    return 0;
}

int16_t HandleSetPriceJobOptions(const MergeBusCall& call) {
    if (MergeState.mergeRunning) return kBusWrongState;
    int16_t status = 0;
    // Copy fit is looked at only when the pass order was accepted, so the first error is the one
    // answered.
    if (const int32_t* order = call.ArgAs<const int32_t>(4)) status = ApplyMergePassOrder(*order);
    if (status == 0)
        if (const int32_t* copyFit = call.ArgAs<const int32_t>(3)) status = ApplyCopyFitValue(*copyFit);
    const int32_t* first = call.ArgAs<const int32_t>(1);
    const int32_t* last = call.ArgAs<const int32_t>(2);
    // What was stored stays in memory; only a whole call is written.
    if (!first || !last || status != 0) return status;
    // The pass order and copy fit are already in memory at this point; a bad range leaves them
    // there but keeps the old pages and writes nothing.
    if (!ValidPageRange(first, last)) return kBusBadRange;
    MergeState.firstPage = *first;
    MergeState.lastPage = *last;
    VNCVAppPrefsRec& prefs = AppPrefs();
    if (const uint8_t* value = call.ArgAs<const uint8_t>(5)) prefs.walkCloneItems = *value;
    if (const uint8_t* value = call.ArgAs<const uint8_t>(6)) prefs.resolveItemGroupFiles = *value;
    WriteAppPrefs();
    return 0;
}

int16_t HandleStartPriceJob(const MergeBusCall&) {
    if (MergeState.mergeRunning) return kBusWrongState;
    // Only marks the merge as waiting, so the client gets its answer before any merging is done.
    MergeState.mergePending = 1;
    BusJobFlags.automation = 1;
    MergeState.priceJobState = 2;
    return 0;
}

int16_t HandleMergeSelection(const MergeBusCall&) {
    SetPlainMergeFlags();
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    // The merge's failure stays in the engine status, which the dispatcher
    // reports.
    MergeSelection(context.get());
    return 0;
}
