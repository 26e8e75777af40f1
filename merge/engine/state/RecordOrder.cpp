/*
 * Keeps the current record order and, while a run's preparation has changed it, the order from
 * before. A lookup takes a place in the order and answers the entry there; a place outside the
 * table answers itself.
 */
#include "engine/state/RecordOrder.h"

#include <cstddef>
#include <utility>

namespace {
std::vector<int32_t> gOrder;
// The order before the run's preparation changed it, while the run's order
// is in force.
bool gRunOrder = false;
std::vector<int32_t> gOrderBeforeRun;
}  // namespace

void SetRecordOrder(std::vector<int32_t> table) {
    // An order set here is the new starting point, so the one saved for a run is dropped.
    gOrder = std::move(table);
    gRunOrder = false;
    gOrderBeforeRun.clear();
}

void SetRunRecordOrder(std::vector<int32_t> table) {
    // Just the first change saves the old order; a second one, such as padding after duplication,
    // would otherwise save an order already changed.
    if (!gRunOrder) {
        gOrderBeforeRun = std::move(gOrder);
        gRunOrder = true;
    }
    gOrder = std::move(table);
}

void RestoreRecordOrderBeforeRun() {
    if (!gRunOrder) return;
    gOrder = std::move(gOrderBeforeRun);
    gOrderBeforeRun.clear();
    gRunOrder = false;
}

const std::vector<int32_t>& RecordOrderTable() { return gOrder; }

int32_t RecordOrderCount() { return static_cast<int32_t>(gOrder.size()); }

int32_t MapSortedRecordIndex(int32_t number, int32_t first) {
    if (gOrder.empty()) return number;
    // Taken in 64 bits so that the subtraction cannot overflow.
    const int64_t index = int64_t(number) - first;
    if (index < 0 || index >= int64_t(gOrder.size())) return number;
    const int32_t entry = gOrder[static_cast<std::size_t>(index)];
    if (entry == -2) return -2;
    return static_cast<int32_t>(int64_t(entry) + first);
}

int16_t StepToValidRecord(int32_t* number, int32_t step, const int16_t* keepAsGiven) {
    if (!number) return 0;
    int64_t index = int64_t(*number) - 1;
    int32_t mapped = MapSortedRecordIndex(static_cast<int32_t>(index), 0);
    if (!(keepAsGiven && *keepAsGiven)) {
        // With the order {3, -2, 0}, number 2 and step 1, index 1 is excluded and index 2 holds 0,
        // so the number becomes 1. With step -1, index 0 holds 3 and it becomes 4.
        while (mapped == -2) {
            index += step;
            // A step of 0 would never leave an excluded record.
            if (step == 0 || index < 0 || index >= RecordOrderCount()) break;
            mapped = MapSortedRecordIndex(static_cast<int32_t>(index), 0);
        }
    }
    *number = mapped + 1;
    return 0;
}
