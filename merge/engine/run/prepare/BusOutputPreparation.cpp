/*
 * Prepares an automation-started output run as a chain of steps that stops at the first failure
 * and answers that step's code. The record definition comes first because the source is opened
 * with it, and the source's record total is what the bus range is settled against. Results pass
 * from step to step through BusJob() and MergeState, not through arguments, so the order of the
 * calls matters: the cut-and-stack step reads the range that SettleBusRange stored.
 */
#include "engine/run/prepare/BusOutputPreparation.h"

#include <algorithm>
#include <cstring>

#include "core/prefs/AppPrefs.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/state/job/BusJobState.h"
#include "engine/run/prepare/CutAndStack.h"
#include "engine/run/prepare/OutputSourceEngine.h"
#include "engine/run/prepare/RecordDuplication.h"
#include "engine/run/prepare/SettleRange.h"
#include "engine/run/OutputJob.h"
#include "engine/state/VNCVMergeState.h"
#include "links/keywords/KeywordLinks.h"

namespace {

constexpr int16_t kNoDefinition = -6002;
constexpr int16_t kNoSource = -6018;
constexpr int16_t kFirstBeyondData = -6020;
constexpr int16_t kTranslationTable = -6015;
constexpr int16_t kDuplicationFailed = -6083;
constexpr int16_t kCopiesFailed = -6084;
constexpr int16_t kLayoutUnreadable = -6082;

bool DuplicatesRecords(int32_t type) { return type == 1 || type == 0x10001 || type == 0x20001 || type == 0x20006; }

// Settles the bus range against the data's `total` records (SettleRange);
// -6020 when its first record lies beyond them.
int16_t SettleBusRange(int32_t total) {
    BusJobState& job = BusJob();
    SettledRange settled;
    if (!SettleRange(job.busFirstRecord, job.busLastRecord, total, &settled)) return kFirstBeyondData;
    job.busFirstRecord = MergeState.rangeFirst = settled.first;
    job.busLastRecord = MergeState.rangeLast = settled.last;
    MergeState.recordCount = settled.count;
    // The running job keeps the range as settled here. CutAndStackOrder later changes the bus
    // range and the record count but does not touch this copy.
    if (OutputJob* running = CurrentOutputJob()) running->preparedRange = PreparedRunRange{settled.first, settled.last};
    return 0;
}

int16_t PrepareDuplication(RecordDefinition* definition) {
    BusJobState& job = BusJob();
    DuplicationSetup setup;
    setup.outputType = AppPrefs().outputTypeCode;
    setup.expandsRecords = DuplicatesRecords(setup.outputType);
    setup.checkOnlyDriverJobs = true;
    setup.copies = job.duplicationCopies;
    // A field name wins over a field number: with both given, the number goes in as 0.
    setup.perRecord = job.duplicationFieldName.IsEmpty() ? job.duplicationFieldNumber : 0;
    setup.field = job.duplicationFieldName;
    if (job.useCopiesControlFrame) setup.copiesFrame = job.copiesControlFrame;
    switch (PrepareRecordDuplication(definition, setup, &job.duplicationByField)) {
        case DuplicationOutcome::kReady: return 0;
        case DuplicationOutcome::kExpansionFailed: return kDuplicationFailed;
        case DuplicationOutcome::kCopiesFailed: return kCopiesFailed;
    }
    return kCopiesFailed;
}

}  // namespace

int16_t PrepareBusOutput() {
    const OutputSourceEngine& engine = GetOutputSourceEngine();
    // A start that comes again before the run began prepares the same run:
    // from the record order as it stood before the last preparation.
    RestoreRecordOrderBeforeRun();
    RecordDefinition* definition = nullptr;
    if (engine.loadDefinition(&definition) != 0 || !definition) return kNoDefinition;
    MergeState.outputDefinition = definition;

    int32_t total = 0;
    if (engine.openSource(definition, &total) != 0) return kNoSource;
    // This is the whole source's count. SettleBusRange replaces it with the count of the settled
    // range, but on -6020 the full total stays.
    MergeState.recordCount = total;

    int16_t result = SettleBusRange(total);
    if (result != 0) return result;
    if (engine.loadTranslationTables(definition) != 0) return kTranslationTable;
    if ((result = PrepareDuplication(definition)) != 0) return result;

    // This preference switches only the cut-and-stack step; PrepareDuplication has already run by
    // now, whatever its value.
    if (AppPrefs().recordDuplicationOn) {
        uint8_t notes[kItemNotesSize] = {};
        if (ReadItemNotes(&MergeState.targetDocument, notes) != 0) return kLayoutUnreadable;
        CutAndStackSettings layout{};
        // The layout is the first 16 bytes of the notes block. It is copied out because a byte
        // buffer has no guaranteed alignment for the struct.
        std::memcpy(&layout, notes, sizeof layout);
        if ((result = CutAndStackOrder(&layout)) != 0) return result;
    }
    InitKeywordValues(MergeState.targetDocument);
    return 0;
}
