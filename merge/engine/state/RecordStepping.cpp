/*
 * Moves the current record of the shared MergeState and reads or writes its other fields one at a
 * time. The stepping calls turn their argument into a 0-based index and pass it to one helper,
 * which tests the range and, when asked, stores the index; the Can variants run the same test
 * without storing. Getters with an out pointer share a second helper. UpdatePassFigures derives
 * its count from the duplication mode, copies and page-set count, so it has to run after those are
 * set.
 */
#include "engine/state/RecordStepping.h"

#include <algorithm>

#include "engine/state/VNCVMergeState.h"

namespace {

// The range bounds are 1-based and both inclusive while the index is 0-based: a range of 3 to 5
// accepts the indices 2, 3 and 4.
bool InRange(int64_t index) {
    return index >= static_cast<int64_t>(MergeState.rangeFirst) - 1 && index < MergeState.rangeLast;
}

// 64-bit sums keep a large step from wrapping into the range.
int16_t Step(int64_t index, bool apply) {
    if (!InRange(index)) return 0;
    // Narrowing waits until the range test has passed, so a sum too large for 32 bits is refused
    // and never stored.
    if (apply) MergeState.currentRecord = static_cast<int32_t>(index);
    return 1;
}

// T is deduced from both arguments, so the value must have exactly the type the pointer points to.
// A null pointer still answers 1.
template <typename T>
int16_t Out(T* out, T value) {
    if (out) *out = value;
    return 1;
}

}  // namespace

int16_t AdvanceCurrentRecord(int32_t n) { return Step(int64_t{MergeState.currentRecord} + n, true); }
int16_t RetreatCurrentRecord(int32_t n) { return Step(int64_t{MergeState.currentRecord} - n, true); }
int16_t CanAdvanceRecord(int32_t n) { return Step(int64_t{MergeState.currentRecord} + n, false); }
int16_t CanRetreatRecord(int32_t n) { return Step(int64_t{MergeState.currentRecord} - n, false); }
int16_t SetCurrentRecord(int32_t recordNumber) { return Step(int64_t{recordNumber} - 1, true); }

// Tests against recordCount instead of the stepping range, so it can put the current record
// outside that range. A later step from there succeeds only if it lands inside the range again.
int16_t SetJobRecordNumber(int32_t recordNumber) {
    const int64_t index = int64_t{recordNumber} - 1;
    if (index < 0 || index >= MergeState.recordCount) return 0;
    MergeState.currentRecord = static_cast<int32_t>(index);
    return 1;
}

int16_t GetCurrentRecordNumber(int32_t* value) { return Out(value, MergeState.currentRecord + 1); }
int16_t GetMergedRecordCount(int32_t* value) { return Out(value, MergeState.recordCount); }
int16_t GetRecordRangeStart(int32_t* value) { return Out(value, MergeState.rangeFirst); }
int16_t GetRecordRangeEnd(int32_t* value) { return Out(value, MergeState.rangeLast); }
int16_t GetRecordIndexBase(int32_t* value) { return Out(value, MergeState.recordIndexBase); }
int16_t GetMergeRecordSequence(int32_t* value) {
    return Out(value, MergeState.runStartIndex + MergeState.recordIndexBase);
}
int16_t GetCopiesPerRecord(int32_t* value) {
    return Out(value, MergeState.duplicationMode == 1 ? MergeState.copies : 1);
}
int16_t GetDuplicationMode(int32_t* value) { return Out(value, MergeState.duplicationMode); }
int16_t GetCopies(int32_t* value) { return Out(value, MergeState.copies); }
int16_t GetPageSetCount(int32_t* value) { return Out(value, MergeState.pageSetCount); }
int16_t GetPassRecordCount(int32_t* value) { return Out(value, MergeState.passRecordCount); }
int16_t GetPassRecordsDone(int32_t* value) { return Out(value, MergeState.passRecordsDone); }
int16_t GetSpreadsPerRecord(int32_t* value) { return Out(value, MergeState.spreadsPerRecord); }
int16_t GetPageRangeFirstIndex(int32_t* value) { return Out(value, MergeState.pageRangeFirstIndex); }
int16_t GetPageRangeLast(int32_t* value) { return Out(value, MergeState.pageRangeLast); }
int16_t GetMergeTargetDocument(UIDRef* value) { return Out(value, MergeState.targetDocument); }
int16_t GetWorkingDocumentRef(UIDRef* value) { return Out(value, MergeState.workingDocument); }
int32_t GetOutputState() { return MergeState.outputState; }
int32_t GetRulePageCount() { return MergeState.rulePageCount; }
int16_t GetPageSetProblemFlag(int16_t* value) { return Out(value, MergeState.pageSetProblemFlag); }
int16_t GetProblemAlertFlag(int16_t* value) { return Out(value, MergeState.problemAlertFlag); }
int32_t GetActionFramePass() { return MergeState.actionFramePass; }

// In these setters the assignment binds tighter than the comma: the value is stored, and the
// answer is 1 whatever the value was.
int16_t SetPageRangeFirstIndex(int32_t value) { return MergeState.pageRangeFirstIndex = value, 1; }
int16_t SetPageRangeLast(int32_t value) { return MergeState.pageRangeLast = value, 1; }
int16_t SetPageSetCount(int32_t value) { return MergeState.pageSetCount = value, 1; }
int16_t SetPassRecordsDone(int32_t value) { return MergeState.passRecordsDone = value, 1; }
// The cap uses recordCount as it is at the call, so recordCount has to be set first; a later
// change does not adjust the stored figure.
int16_t SetPassRecordCount(int32_t n) { return MergeState.passRecordCount = std::min(n, MergeState.recordCount), 1; }
int16_t SetCopies(int32_t value) { return MergeState.copies = value, 1; }
int16_t SetDuplicationMode(int32_t value) { return MergeState.duplicationMode = value, 1; }
int16_t SetProblemAlertFlag(int16_t value) { return MergeState.problemAlertFlag = value, 1; }
int16_t SetJobResult(int32_t value) { return MergeState.jobResult = value, 1; }
void CountLookupFailure() { ++MergeState.badReferenceCount; }
void CountNoMatchLookup() { ++MergeState.noMatchCount; }
void CountNoDataLookup() { ++MergeState.noDataCount; }

// In mode 1, 3 copies and 4 page sets give a pass count of 12; this product is not capped by
// recordCount as in SetPassRecordCount.
void UpdatePassFigures() {
    VNCVMergeState& s = MergeState;
    s.passRecordsDone = 0;
    if (s.duplicationMode == 1)
        s.passRecordCount = s.copies * s.pageSetCount;
    else if (s.duplicationMode >= 3 && s.duplicationMode <= 5)
        s.passRecordCount = 1;
}
