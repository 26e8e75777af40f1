/*
 * Keeps the values in force behind one pointer, so a reference taken before a switch still names
 * the earlier values.
 */
#include "engine/state/MergeStateView.h"

namespace {
MergeStateValues ownValues;
MergeStateValues* installed = &ownValues;
}  // namespace

int32_t MergeStateValues::RunningPageCount(int32_t page, bool jobLevel) const {
    const std::vector<int32_t>& counts = jobLevel ? jobPageCounts : runPageCounts;
    // With counts {1, 3}, page 1 answers 3; page 2 lies past them and answers 2 + 1 = 3.
    if (page >= 0 && static_cast<std::size_t>(page) < counts.size()) return counts[static_cast<std::size_t>(page)];
    return page + 1;
}

MergeStateValues& MergeStateView() { return *installed; }

void SetMergeStateView(MergeStateValues* values) { installed = values ? values : &ownValues; }
