// The current record order: the filtered or sorted order of the records of
// the current data source, one entry per record index; -2 marks a record
// the order leaves out (or a stack-pad position). Without a table records
// keep their own numbers.
#pragma once

#include <cstdint>
#include <vector>

// Replaces the order (an empty table: no order in force).
void SetRecordOrder(std::vector<int32_t> table);
// Replaces the order for the output run being prepared (record duplication,
// cut-and-stack), keeping the order it replaced. The next preparation starts
// again from that one (RestoreRecordOrderBeforeRun), so preparing a run twice
// never duplicates or pads an order that a preparation already changed.
void SetRunRecordOrder(std::vector<int32_t> table);
// Puts back the order that stood before the last preparation changed it,
// unless the order was replaced since (SetRecordOrder).
void RestoreRecordOrderBeforeRun();
// The entries of the current order (empty: none in force).
const std::vector<int32_t>& RecordOrderTable();
// The number of entries of the current order.
int32_t RecordOrderCount();
// When an order is in force and 0 <= number - first < its size: the entry
// plus first, or -2 for an excluded entry; otherwise `number` unchanged.
int32_t MapSortedRecordIndex(int32_t number, int32_t first);

// Maps the 1-based record *number through the current order. Unless
// `keepAsGiven` is given and set, while the mapped index is -2 (excluded)
// moves by `step` and maps again, stopping with -2 when the index leaves
// 0..RecordOrderCount() - 1 (or the step is 0). Stores the mapped index + 1
// back, so -1 after running off either end. A null number does nothing.
// Returns 0.
int16_t StepToValidRecord(int32_t* number, int32_t step, const int16_t* keepAsGiven);
