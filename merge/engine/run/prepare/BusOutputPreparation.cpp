#include "engine/run/prepare/BusOutputPreparation.h"

#include <algorithm>
#include <cstring>

#include "core/prefs/AppPrefs.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/state/RecordOrder.h"
#include "engine/state/BusJobState.h"
#include "engine/run/prepare/CutAndStack.h"
#include "engine/run/prepare/ControlFrameCopies.h"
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
    if (OutputJob* running = CurrentOutputJob()) running->preparedRange = PreparedRunRange{settled.first, settled.last};
    return 0;
}

int16_t PrepareDuplication(RecordDefinition* definition) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    BusJobState& job = BusJob();
    const int32_t type = prefs.outputTypeCode;
    if (prefs.recordDuplicationOptionA && DuplicatesRecords(type)) {
        if (job.duplicationCopies <= 1 && type == 1) job.duplicationByField = 1;
        else if (ExpandRecordDuplication(definition, MergeState.duplicationMode, job.duplicationFieldName) != 0)
            return kDuplicationFailed;
    }
    const bool controlFrame = job.useCopiesControlFrame && job.copiesControlFrame.GetDataBase() &&
                              job.copiesControlFrame.GetUID() != kInvalidUID;
    if (type == 1 && (job.duplicationByField || controlFrame)) {
        PMString field = job.duplicationFieldName;
        int32_t copies = std::max(job.duplicationCopies, 1);
        bool byField = job.duplicationByField != 0;
        if (!byField) {
            int16_t mode = kCopiesFromNumber;
            if (ReadControlFrameCopies(job.copiesControlFrame, &copies, &field, &mode) != 0) return kCopiesFailed;
            byField = mode == kCopiesFromField;
        }
        if (CheckDuplicationData(definition, MergeState.duplicationMode, copies, field, byField) != 0)
            return kCopiesFailed;
    }
    return 0;
}

}  // namespace

int16_t PrepareBusOutput() {
    const OutputSourceEngine& engine = GetOutputSourceEngine();
    RecordDefinition* definition = nullptr;
    if (engine.loadDefinition(&definition) != 0 || !definition) return kNoDefinition;
    MergeState.outputDefinition = definition;

    int32_t total = 0;
    if (engine.openSource(definition, &total) != 0) return kNoSource;
    MergeState.recordCount = total;

    int16_t result = SettleBusRange(total);
    if (result != 0) return result;
    if (engine.loadTranslationTables(definition) != 0) return kTranslationTable;
    if ((result = PrepareDuplication(definition)) != 0) return result;

    if (AppPrefs().recordDuplicationOn) {
        uint8_t notes[kItemNotesSize] = {};
        if (ReadItemNotes(&MergeState.targetDocument, notes) != 0) return kLayoutUnreadable;
        CutAndStackSettings layout{};
        std::memcpy(&layout, notes, sizeof layout);
        CutAndStackOrder(&layout);
    }
    InitKeywordValues(MergeState.targetDocument);
    return 0;
}
