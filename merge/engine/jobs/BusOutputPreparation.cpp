/*
 * Readies the records a bus job will merge, working on the shared BusJob and MergeState.
 * PrepareBusOutput loads the definition, opens the source and stores its record count, and
 * SettleRange then fits the requested range and any record order to that count. Translation
 * tables, record duplication and the optional cut-and-stack order follow, and keyword values are
 * initialised last. The first step that fails ends the preparation with its code, and what earlier
 * steps put into the shared state stays there.
 */
#include "engine/jobs/BusOutputPreparation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/prefs/AppPrefs.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/RecordOrder.h"
#include "engine/jobs/BusJobState.h"
#include "engine/jobs/CutAndStack.h"
#include "engine/output/OutputSourceEngine.h"
#include "engine/output/RecordDuplication.h"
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

// Types 1 and 0x10001, which the job start handlers set, expand records; 0x10002, which they set
// too, does not.
bool DuplicatesRecords(int32_t type) { return type == 1 || type == 0x10001 || type == 0x20001 || type == 0x20006; }

// Settles the bus range against the data's `total` records; -6020 when its
// first record lies beyond them.
int16_t SettleRange(int32_t total) {
    BusJobState& job = BusJob();
    int16_t result = 0;
    // Both ends at zero ask for all records. An empty source then gives the range 1 to 0, which
    // the check without an order answers with -6020.
    if (job.busFirstRecord == 0 && job.busLastRecord == 0) {
        job.busFirstRecord = 1;
        job.busLastRecord = MergeState.recordCount;
    }
    const int32_t ordered = RecordOrderCount();
    if (ordered > 0) {
        // Entries of an order made against another data file may point past this one.
        const int32_t mapped = MapSortedRecordIndex(job.busFirstRecord, 1);
        if (job.busFirstRecord > ordered || mapped > total) result = kFirstBeyondData;
        std::vector<int32_t> table;
        table.reserve(static_cast<std::size_t>(ordered));
        // Mapped entries count from 1 and the new table from 0, with -2 carried over unchanged.
        // Entries 2, 1, 3 against 2 records become 1, 0, 2; the trailing 2 is dropped, so
        // recordCount becomes 2.
        for (int32_t n = 1; n <= ordered; ++n) {
            const int32_t entry = MapSortedRecordIndex(n, 1);
            table.push_back(entry == -2 ? -2 : entry - 1);
        }
        while (!table.empty() && table.back() >= total) table.pop_back();
        MergeState.recordCount = job.busLastRecord = static_cast<int32_t>(table.size());
        SetRecordOrder(std::move(table));
    } else {
        if (job.busFirstRecord > MergeState.recordCount) result = kFirstBeyondData;
        // A last record of 500 against 120 records becomes 120.
        job.busLastRecord = std::min(job.busLastRecord, MergeState.recordCount);
    }
    MergeState.rangeFirst = job.busFirstRecord;
    MergeState.rangeLast = job.busLastRecord;
    return result;
}

int16_t PrepareDuplication(RecordDefinition* definition) {
    BusJobState& job = BusJob();
    DuplicationSetup setup;
    setup.outputType = AppPrefs().outputTypeCode;
    setup.expandsRecords = DuplicatesRecords(setup.outputType);
    setup.checkOnlyDriverJobs = true;
    setup.copies = job.duplicationCopies;
    setup.field = job.duplicationFieldName;
    if (job.useCopiesControlFrame) setup.copiesFrame = job.copiesControlFrame;
    switch (PrepareRecordDuplication(definition, setup, &job.duplicationByField)) {
        case DuplicationOutcome::kReady: return 0;
        case DuplicationOutcome::kExpansionFailed: return kDuplicationFailed;
        case DuplicationOutcome::kCopiesFailed: return kCopiesFailed;
    }
    // Reached only if the outcome is none of the three enumerators handled above.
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
    MergeState.recordCount = total;

    int16_t result = SettleRange(total);
    if (result != 0) return result;
    if (engine.loadTranslationTables(definition) != 0) return kTranslationTable;
    if ((result = PrepareDuplication(definition)) != 0) return result;

    if (AppPrefs().recordDuplicationOn) {
        uint8_t notes[kItemNotesSize] = {};
        if (ReadItemNotes(&MergeState.targetDocument, notes) != 0) return kLayoutUnreadable;
        CutAndStackSettings layout{};
        // The cut-and-stack settings are the leading bytes of the notes block; the copy reads
        // sizeof layout bytes, so kItemNotesSize must not be smaller.
        std::memcpy(&layout, notes, sizeof layout);
        if ((result = CutAndStackOrder(&layout)) != 0) return result;
    }
    InitKeywordValues(MergeState.targetDocument);
    return 0;
}
