// One document's merge: checks first, then one command sequence around the
// page rules and at most two cycles of passes, then the report.
#include <memory>

#include "CmdUtils.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "alerts/Alerts.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "engine/walk/PageRules.h"
#include "engine/run/MergePasses.h"
#include "engine/run/MergeRun.h"
#include "engine/run/ReportHooksSeam.h"
#include "engine/run/RunServicesSeam.h"
#include "engine/state/VNCVMergeState.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/DataSources.h"
#include "records/sources/RecordEngine.h"
#include "reports/utilities/DocumentViews.h"
#include "strings/PStrCopy.h"

namespace {

// The rule result that stops the merge before its first cycle.
constexpr int16_t kRuleAbort = -2000;

// Outcome of one kind of pass over both cycles; 0 means no failure so far.
struct PassReport {
    int16_t result = 0;
    PStr255 message{};
    // Keeps the first failure over the cycles.
    void Take(int16_t cycleResult, const PStr255 cycleMessage) {
        // Results of 0 then 5 keep 5, while 3 then 5 keep 3 and its message.
        if (result != 0 || cycleResult == 0) return;
        result = cycleResult;
        CopyPStr(message, cycleMessage);
    }
};

// Text and frame outcomes stay apart until CombineMergeResults joins them after the last cycle.
struct CycleResults {
    PassReport text, frames;
};

// Two outcomes leave this function: the walk's status is returned and decides whether a second
// pass may follow, while the pull's result is stored for the report.
int32_t RunFrames(IDocument* document, CycleResults& results, int16_t* stop) {
    int16_t result = 0;
    PStr255 message{};
    const int32_t walked = PullFramesPass(document, &result, message, stop);
    results.frames.Take(result, message);
    return walked;
}

int32_t RunFramesAndText(IDocument* document, CycleResults& results, int16_t* stop) {
    int16_t result = 0;
    PStr255 message{};
    const int32_t walked = PullFramesAndTextPass(document, &result, message, stop);
    // The combined pass files its result under text, although it walks frames as well.
    results.text.Take(result, message);
    return walked;
}

// One cycle in the configured order; false when the order names no pass.
bool RunCycle(IDocument* document, CycleResults& results, int16_t* stop) {
    // With order 0 the second pass runs only if the first walk returned 0 and set no stop word.
    // The return value does not tell of failures: it is true for a known order even when a walk
    // failed.
    switch (AppPrefs().mergePassOrder) {
    case 0:
        if (AppPrefs().framesPassFirst) {
            if (RunFrames(document, results, stop) == 0 && *stop == 0) RunFramesAndText(document, results, stop);
        } else {
            if (RunFramesAndText(document, results, stop) == 0 && *stop == 0) RunFrames(document, results, stop);
        }
        return true;
    case 1:
        RunFramesAndText(document, results, stop);
        return true;
    case 2:
        RunFrames(document, results, stop);
        return true;
    default:
        return false;
    }
}

int32_t SpreadCount(IDocument* document) {
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    return spreads ? spreads->GetSpreadCount() : 0;
}

void QuotedName(const uint8_t* name, PStr255 text) {
    // Zeroing the length byte makes the buffer an empty string to append to. The name Prices
    // becomes "Prices". with the quotes and the full stop.
    text[0] = 0;
    AppendCStrToPStr(text, "\"");
    AppendPStr(text, name);
    AppendCStrToPStr(text, "\".");
}

// What ends a document's merge without a report.
int16_t Finish(int16_t result) {
    MergeState.mergingFlag = 0;
    // The lists belong to MergeDocument. Its early returns call this function before the owners
    // are destroyed, so MergeState never keeps a pointer to a freed list.
    MergeState.pulledItemList = nullptr;
    MergeState.extraItemList = nullptr;
    // An engine status takes precedence over the result passed in.
    return EngineStatus != 0 ? EngineStatus : result;
}

}  // namespace

int16_t MergeDocument(IDocument* document, const PStr255 documentName, int16_t lastDocument,
                      const int16_t* stopWord, int16_t* mergedOk, int16_t status) {
    // An earlier failure is handed back before anything is touched, `mergedOk` included.
    if (status != 0) return status;
    if (mergedOk) *mergedOk = 0;
    MergeState.mergingFlag = 1;
    int32_t recordNumber = 0;
    int32_t reportCode = 0;
    PStr255 message{};
    int16_t stop = 0;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const uint8_t* definitionName = GetActiveRecordDefinitionName();

    std::unique_ptr<UIDList> pulled, extra;
    if (!document) {
        reportCode = stopWord && *stopWord != 0 ? 307 : 94;
        // A record number of -1 marks a document that could not be merged; the report step below
        // accepts it only in a batch.
        recordNumber = -1;
    } else {
        IDataBase* db = ::GetDataBase(document);
        pulled = std::make_unique<UIDList>(db);
        extra = std::make_unique<UIDList>(db);
        // MergeState only borrows these lists for the passes; the two local pointers own them.
        MergeState.pulledItemList = pulled.get();
        MergeState.extraItemList = extra.get();

        RecordDefinition* definition = nullptr;
        EngineStatus = FindRecordDefinition(definitionName, &definition, EngineStatus);
        if (EngineStatus != 0 || !definition) {
            if (MergeState.batchFlag && prefs.batchRecordSource != 0)
                ShowErrorAlertParams(nullptr, 64, definitionName, nullptr, nullptr);
            QuotedName(definitionName, message);
            reportCode = 109;
            recordNumber = -1;
        } else {
            RunServices().sarnetSortPass(document, documentName, MergeState.reportFlag, MergeState.batchFlag, &stop);
            // The tracker belongs to MergeState and outlives this call, so the previous document's
            // tracker is deleted before the new one takes its place.
            delete MergeState.firstOnTracker;
            MergeState.firstOnTracker = new FirstOnLinkTracker(::GetUIDRef(document));
            // A stop set by the sort pass ends the document here without a report, but it counts
            // as merged.
            if (stop != 0) {
                if (mergedOk) *mergedOk = 1;
                return Finish(0);
            }

            DataSource* source = nullptr;
            // Records are needed for merging data or for reporting unassigned keys. Otherwise
            // `source` stays null and the passes run without this step.
            if (MergeState.mergeDataFlag || (MergeState.reportFlag && prefs.reportUnassignedKeys)) {
                EngineStatus = OpenCurrentDataSource(definitionName, &definition, EngineStatus);
                const bool batch = MergeState.batchFlag != 0;
                // Only a batch that names its output after the document starts at the offset, and
                // the offset counts from 1: a firstRecordOffset of 3 gives 2. Other runs use 0.
                const uint8_t first = batch ? static_cast<uint8_t>(prefs.useDocumentNameForOutput
                                                                       ? prefs.firstRecordOffset - 1
                                                                       : 0)
                                            : 0;
                const uint8_t second = batch ? static_cast<uint8_t>(prefs.batchRecordSource) : 1;
                int16_t sourceStatus = 0, utf8 = 0;
                PStr255 label{};
                if (definition)
                    EngineStatus = GetRecord(definition, first, second, 0, &source, &sourceStatus, &utf8, label,
                                             EngineStatus, nullptr);
                if (EngineStatus != 0 || !source) return Finish(0);
                // The definition is opened again on the source just obtained, which may replace
                // the pointer used from here on.
                EngineStatus = OpenDataSourceForDefinition(definitionName, source, &definition, EngineStatus);
                if (EngineStatus != 0 || !definition) return Finish(0);
            }

            // Begun only after the definition and data are ready, so the early returns above have
            // no sequence to end. Past this point there must be no return before
            // EndCommandSequence.
            ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
            if (!sequence) {
                ShowErrorAlertCStr("0x1B9B00kVNCVErrorMergeSequenceFailed");
                return Finish(0);
            }
            sequence->SetName(PMString("0x1B9B00kVNCVPriceDocumentStringKey"));

            if (MergeState.mergeDataFlag && prefs.rulesOn) {
                const int16_t rules = EvaluateDocumentRules(document, 1, SpreadCount(document), MergeState.firstPage,
                                                            MergeState.lastPage, MergeState.recordMode, definition,
                                                            source, 1);
                // An abort skips both cycles, but the code still runs on to end the sequence. The
                // stop word then suppresses the report too.
                if (rules == kRuleAbort) stop = 1;
            }

            CycleResults results;
            // The first cycle runs with firstOnPass 0. A second, with firstOnPass 1, follows only
            // when the first left firstOnLinkCount above or below 0 and nothing asked to stop. The
            // count is cleared at the start of each cycle so that it speaks for that cycle alone.
            for (int32_t cycle = 1; cycle <= 2 && stop == 0; ++cycle) {
                MergeState.firstOnLinkCount = 0;
                MergeState.firstOnPass = cycle == 2 ? 1 : 0;
                if (!RunCycle(document, results, &stop)) break;
                if (MergeState.firstOnLinkCount == 0) break;
            }
            // Cleared on every way out of the loop, so the flag does not carry over to the next
            // document.
            MergeState.firstOnPass = 0;

            CmdUtils::EndCommandSequence(sequence);
            const int16_t result = CombineMergeResults(results.text.result, results.text.message,
                                                       results.frames.result, results.frames.message, message);
            reportCode = MergeReportCode(result);
            // Only a negative combined result counts as not merged; a positive one still reaches
            // the report through its code.
            if (mergedOk) *mergedOk = result >= 0 ? 1 : 0;
            CollectMissingFonts(document);
            InvokeItemUtility(document);
        }
        // The shared pointers are cleared before the lists they point to are freed.
        MergeState.pulledItemList = nullptr;
        MergeState.extraItemList = nullptr;
        pulled.reset();
        extra.reset();
    }

    int16_t result = 0;
    const bool batch = MergeState.batchFlag != 0;
    // Opened documents carry record number 0 and pass; those marked -1 are reported only in a
    // batch. An engine status or a stop skips the report altogether.
    if (EngineStatus == 0 && (recordNumber >= 0 || batch) && stop == 0) {
        // In a batch of three with keepBatchReports on, documents 1 and 2 are held back: they
        // write an entry only when they have a report code, and no exception list. Document 3
        // writes both.
        const bool heldBack = batch && prefs.keepBatchReports && !lastDocument;
        if (!heldBack || reportCode != 0) {
            result = ReportHooks().writeMergeReportEntry(recordNumber, reportCode != 0 ? reportCode : EngineStatus,
                                                         message, definitionName, documentName);
            if (!heldBack) result = ReportHooks().writeExceptionList();
        }
    }
    // Also clears the merging flag, which has been set since the start of the call.
    return Finish(result);
}
