/*
 * Keeps the table that redirects record indexes and the free functions that work on it. Setting,
 * restoring, mapping and stepping go through CurrentRecordOrder, so they change to another order
 * as soon as UseJobRecordOrder swaps the pointer.
 */
#include "engine/state/records/RecordOrder.h"

#include <cstddef>
#include <utility>

#include "engine/state/job/BusJobState.h"

namespace {
// The living job's order, handed in by its start; null between jobs.
RecordOrder* gJobOrder = nullptr;
}  // namespace

void RecordOrder::Set(std::vector<int32_t> table) {
    order_ = std::move(table);
    runOrder_ = false;
    beforeRun_.clear();
}

void RecordOrder::SetForRun(std::vector<int32_t> table) {
    // Only the first call saves the order. A second one without a restore between them would
    // otherwise save the run's own table as the original.
    if (!runOrder_) {
        beforeRun_ = std::move(order_);
        runOrder_ = true;
    }
    order_ = std::move(table);
}

void RecordOrder::RestoreBeforeRun() {
    if (!runOrder_) return;
    order_ = std::move(beforeRun_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    beforeRun_.clear();
    runOrder_ = false;
}

int32_t RecordOrder::Map(int32_t number, int32_t first) const {
    if (order_.empty()) return number;
    // With the table {2, 0, -2} and first 10, number 10 gives 12, 11 gives 10, 12 gives -2, and 13
    // lies outside and stays 13.
    const int64_t index = int64_t(number) - first;
    if (index < 0 || index >= int64_t(order_.size())) return number;
    const int32_t entry = order_[static_cast<std::size_t>(index)];
    if (entry == -2) return -2;
    return static_cast<int32_t>(int64_t(entry) + first);
}

RecordOrder& PendingRecordOrder() { return BusJob().pendingRecordOrder; }

RecordOrder& CurrentRecordOrder() { return gJobOrder ? *gJobOrder : PendingRecordOrder(); }

// The pointer is not owned, so null must be handed in before the job's order is destroyed.
void UseJobRecordOrder(RecordOrder* jobOrder) { gJobOrder = jobOrder; }

void SetRecordOrder(std::vector<int32_t> table) { CurrentRecordOrder().Set(std::move(table)); }

void SetRunRecordOrder(std::vector<int32_t> table) { CurrentRecordOrder().SetForRun(std::move(table)); }

void RestoreRecordOrderBeforeRun() { CurrentRecordOrder().RestoreBeforeRun(); }

const std::vector<int32_t>& RecordOrderTable() { return CurrentRecordOrder().Table(); }

int32_t RecordOrderCount() { return CurrentRecordOrder().Count(); }

int32_t MapSortedRecordIndex(int32_t number, int32_t first) { return CurrentRecordOrder().Map(number, first); }

int16_t StepToValidRecord(int32_t* number, int32_t step, const int16_t* keepAsGiven) {
    if (!number) return 0;
    const RecordOrder& order = CurrentRecordOrder();
    int64_t index = int64_t(*number) - 1;
    int32_t mapped = order.Map(static_cast<int32_t>(index), 0);
    if (!(keepAsGiven && *keepAsGiven)) {
        while (mapped == -2) {
            // The bounds are tested before mapping, because Map returns an outside index unchanged
            // and it would pass for a valid record. With {0, -2, -2, 3}, number 2 and step 1 end
            // at number 4.
            index += step;
            // A step of 0 would never leave an excluded record.
            if (step == 0 || index < 0 || index >= order.Count()) break;
            mapped = order.Map(static_cast<int32_t>(index), 0);
        }
    }
    *number = mapped + 1;
    return 0;
}
