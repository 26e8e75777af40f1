// The record order: the filtered or sorted order of the records of the
// current data source, one entry per record index; -2 marks a record the
// order leaves out (or a stack-pad position). Without a table records keep
// their own numbers.
//
// An order belongs to the output job that runs by it (run/OutputJob.h): the
// job's start takes over the pending order, the one a session set before
// any job existed (a range text, 610), and the job's end drops it with the
// job. While a job lives its order is the one in force; otherwise the
// pending one is. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class RecordOrder {
public:
    // Replaces the order (an empty table: no order in force).
    void Set(std::vector<int32_t> table);
    // Replaces the order for the output run being prepared (record
    // duplication, cut-and-stack), keeping the order it replaced. The next
    // preparation starts again from that one (RestoreBeforeRun), so
    // preparing a run twice never duplicates or pads an order that a
    // preparation already changed.
    void SetForRun(std::vector<int32_t> table);
    // Puts back the order that stood before the last preparation changed
    // it, unless the order was replaced since (Set).
    void RestoreBeforeRun();

    const std::vector<int32_t>& Table() const { return order_; }
    int32_t Count() const { return static_cast<int32_t>(order_.size()); }
    // When an order is in force and 0 <= number - first < its size: the
    // entry plus first, or -2 for an excluded entry; otherwise `number`.
    int32_t Map(int32_t number, int32_t first) const;

private:
    std::vector<int32_t> order_;
    // The order before the run's preparation changed it, while the run's
    // order is in force.
    bool runOrder_ = false;
    std::vector<int32_t> beforeRun_;
};

// The order in force: the living job's, else the pending one.
RecordOrder& CurrentRecordOrder();
// The pending order, which the next job's start takes over.
RecordOrder& PendingRecordOrder();
// The output job's start hands its own order in (taken over from the
// pending one, which is then empty); its end hands null, and the pending
// order is in force again.
void UseJobRecordOrder(RecordOrder* jobOrder);

// The calls below act on the order in force (CurrentRecordOrder).
void SetRecordOrder(std::vector<int32_t> table);
void SetRunRecordOrder(std::vector<int32_t> table);
void RestoreRecordOrderBeforeRun();
const std::vector<int32_t>& RecordOrderTable();
int32_t RecordOrderCount();
int32_t MapSortedRecordIndex(int32_t number, int32_t first);

// Maps the 1-based record *number through the order in force. Unless
// `keepAsGiven` is given and set, while the mapped index is -2 (excluded)
// moves by `step` and maps again, stopping with -2 when the index leaves
// 0..RecordOrderCount() - 1 (or the step is 0). Stores the mapped index + 1
// back, so -1 after running off either end. A null number does nothing.
// Returns 0.
int16_t StepToValidRecord(int32_t* number, int32_t step, const int16_t* keepAsGiven);
