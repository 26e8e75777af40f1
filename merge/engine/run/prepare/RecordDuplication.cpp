/*
 * Turns the duplication settings into a longer record list, a list of copies, or both.
 * PrepareRecordDuplication decides: ExpandRecordDuplication rewrites the record order and
 * MergeState's range, and CheckDuplicationData fills the run copies list. The expansion has to
 * come first, because both read the records through RunRecords and the check must see the expanded
 * order. A failure in the check leaves the expanded order and range in place.
 */
#include "engine/run/prepare/RecordDuplication.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/run/prepare/ControlFrameCopies.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/prepare/OutputSourceEngine.h"
#include "engine/run/prepare/RunCopiesList.h"
#include "engine/state/VNCVMergeState.h"

namespace {

constexpr int32_t kErrorCopiesMissing = 196;

PMString Number(int32_t value) { return PMString(std::to_string(value).c_str(), PMString::kNoTranslate); }

// The run's records as indices (from 0), excluded entries left out.
std::vector<int32_t> RunRecords() {
    std::vector<int32_t> records;
    const int32_t ordered = RecordOrderCount();
    // An existing record order is followed entry by entry; the range in MergeState is read only
    // when there is none.
    if (ordered > 0) {
        for (int32_t n = 1; n <= ordered; ++n) {
            const int32_t mapped = MapSortedRecordIndex(n, 1);
            // Mapped numbers count from 1, so 5 becomes index 4; an entry mapped below 1 is an
            // excluded one.
            if (mapped >= 1) records.push_back(mapped - 1);
        }
        return records;
    }
    // A range of 3 to 5 gives the indices 2, 3 and 4. A first record below 1 ends the loop at once
    // and gives no records.
    for (int32_t number = MergeState.rangeFirst; number >= 1 && number <= MergeState.rangeLast; ++number)
        records.push_back(number - 1);
    return records;
}

// Expects the record number counted from 1, so callers that hold an index add 1.
int16_t RefuseRecord(const char* key, const PMString& field, int32_t recordNumber) {
    const PMString number = Number(recordNumber);
    ShowErrorAlertKeyParams(key, &field, &number);
    return 1;
}

}  // namespace

int16_t ExpandRecordDuplication(RecordDefinition* definition, int32_t mode, const PMString& fieldName) {
    // Once each is the list as it stands, so order and range stay untouched.
    if (mode == 1) return 0;
    const std::vector<int32_t> records = RunRecords();
    std::vector<int32_t> listed;
    for (int32_t record : records) {
        int32_t times = mode;
        if (mode == 0) {
            const int16_t read = GetOutputSourceEngine().readCopies(definition, fieldName, record, &times);
            if (read != 0 || times < 1)
                return RefuseRecord("0x1B9E00kVNCVRecordDuplicationInvalidDataErrorKey", fieldName, record + 1);
        }
        // Repeats stand next to each other: records 0, 1, 2 with mode 2 become 0, 0, 1, 1, 2, 2,
        // and the range becomes 1 to 6.
        listed.insert(listed.end(), static_cast<std::size_t>(times), record);
    }
    const int32_t count = static_cast<int32_t>(listed.size());
    SetRunRecordOrder(std::move(listed));
    // From here on the range counts positions in the new order, no longer record numbers of the
    // data source.
    MergeState.rangeFirst = 1;
    MergeState.rangeLast = count;
    MergeState.recordCount = count;
    return 0;
}

int16_t CheckDuplicationData(RecordDefinition* definition, int32_t mode, int32_t count, const PMString& fieldName,
                             bool byField) {
    (void)mode;
    ClearRunCopiesList();
    int32_t perSet = 0;
    CheckSequenceTable(&perSet);
    // The loop below steps by perSet, so a 0 would keep it on the first record for ever.
    if (perSet < 1) perSet = 1;
    const std::vector<int32_t> records = RunRecords();
    // Each set gets one entry, taken from its first record: 7 records at 3 per set read list
    // positions 0, 3 and 6 and append three entries.
    for (std::size_t first = 0; first < records.size(); first += static_cast<std::size_t>(perSet)) {
        const int32_t record = records[first];
        int32_t copies = count;
        if (byField) {
            const int16_t read = GetOutputSourceEngine().readCopies(definition, fieldName, record, &copies);
            if (read == 2) {
                // The bad-reference message: the definition has no such field.
                ShowErrorAlert(nullptr, kErrorCopiesMissing);
                return 1;
            }
            if (read != 0 || copies < 1)
                return RefuseRecord("0x1B9E00kVNCVRecordDuplicationInvalidDataErrorKey", fieldName, record + 1);
        } else if (copies < 1) {
            return RefuseRecord("0x1B9E00kVNCVControlFrameCopiesInvalidDataErrorKey", fieldName, record + 1);
        }
        if (!AppendRunCopies(copies)) return 1;
    }
    return 0;
}

DuplicationOutcome PrepareRecordDuplication(RecordDefinition* definition, const DuplicationSetup& setup,
                                            int16_t* byField) {
    constexpr int32_t kDriverOutput = 1;
    const bool driverOutput = setup.outputType == kDriverOutput;
    if (AppPrefs().duplicateRecords && setup.expandsRecords) {
        // A driver output whose copies number is at most 1 keeps its record list and marks
        // `*byField` instead; otherwise the records are listed perRecord times. `*byField` is only
        // set here, not cleared, so the caller passes it in as 0.
        if (driverOutput && setup.copies <= 1) *byField = 1;
        else if (ExpandRecordDuplication(definition, setup.perRecord, setup.field) != 0)
            return DuplicationOutcome::kExpansionFailed;
    }
    const bool frame = setup.copiesFrame.GetDataBase() && setup.copiesFrame.GetUID() != kInvalidUID;
    // With neither a field mark nor a control frame, only a driver job with checkEveryDriverJob is
    // checked, and it gets 1 copy for each set.
    const bool check = (*byField || frame) ? (driverOutput || !setup.checkOnlyDriverJobs)
                                           : (driverOutput && setup.checkEveryDriverJob);
    if (!check) return DuplicationOutcome::kReady;
    PMString field = setup.field;
    // Handed on with the page sets, the copies per record print every page
    // set that often (the field says how often when no number was chosen);
    // records already listed that often print once.
    int32_t copies = *byField && setup.perRecord >= 1 ? setup.perRecord : 1;
    bool fromField = *byField != 0 && setup.perRecord < 1;
    // The control frame counts only when `*byField` is not set; reading it may replace the number
    // and the field, and its mode decides which of them is used.
    if (!*byField && frame) {
        int16_t mode = kCopiesFromNumber;
        if (ReadControlFrameCopies(setup.copiesFrame, &copies, &field, &mode) != 0)
            return DuplicationOutcome::kCopiesFailed;
        fromField = mode == kCopiesFromField;
    }
    if (CheckDuplicationData(definition, MergeState.duplicationMode, copies, field, fromField) != 0)
        return DuplicationOutcome::kCopiesFailed;
    return DuplicationOutcome::kReady;
}
