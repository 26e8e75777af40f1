// Record stepping, getters and setters of the merge state.
//
// Stepping answers 1 (done) or 0 (refused, nothing changed); the range test
// is rangeFirst - 1 <= index < rangeLast. Getters write through their out
// pointer (null is skipped) and answer 1 unless they return the value.
// Setters answer 1. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"

int16_t AdvanceCurrentRecord(int32_t n);
int16_t RetreatCurrentRecord(int32_t n);
int16_t CanAdvanceRecord(int32_t n);
int16_t CanRetreatRecord(int32_t n);
int16_t SetCurrentRecord(int32_t recordNumber);
// Accepted when 0 <= number - 1 < recordCount.
int16_t SetJobRecordNumber(int32_t recordNumber);

int16_t GetCurrentRecordNumber(int32_t* value);
int16_t GetMergedRecordCount(int32_t* value);
int16_t GetRecordRangeStart(int32_t* value);
int16_t GetRecordRangeEnd(int32_t* value);
int16_t GetRecordIndexBase(int32_t* value);
int16_t GetMergeRecordSequence(int32_t* value);
// copies in duplication mode 1, else 1.
int16_t GetCopiesPerRecord(int32_t* value);
int16_t GetDuplicationMode(int32_t* value);
int16_t GetCopies(int32_t* value);
int16_t GetPageSetCount(int32_t* value);
int16_t GetPassRecordCount(int32_t* value);
int16_t GetPassRecordsDone(int32_t* value);
int16_t GetSpreadsPerRecord(int32_t* value);
int16_t GetPageRangeFirstIndex(int32_t* value);
int16_t GetPageRangeLast(int32_t* value);
int16_t GetMergeTargetDocument(UIDRef* value);
int16_t GetWorkingDocumentRef(UIDRef* value);
int32_t GetOutputState();
int32_t GetRulePageCount();
// The page-set problem flag and the problem alert flag of the merge state.
int16_t GetPageSetProblemFlag(int16_t* value);
int16_t GetProblemAlertFlag(int16_t* value);
int32_t GetActionFramePass();

int16_t SetPageRangeFirstIndex(int32_t value);
int16_t SetPageRangeLast(int32_t value);
int16_t SetPageSetCount(int32_t value);
int16_t SetPassRecordsDone(int32_t value);
// Stores min(n, recordCount).
int16_t SetPassRecordCount(int32_t n);
int16_t SetCopies(int32_t value);
int16_t SetDuplicationMode(int32_t value);
int16_t SetProblemAlertFlag(int16_t value);
int16_t SetJobResult(int32_t value);
void CountLookupFailure();
void CountNoMatchLookup();
void CountNoDataLookup();

// passRecordsDone := 0; mode 1: passRecordCount := copies x pageSetCount;
// modes 3 to 5: 1; other modes leave it.
void UpdatePassFigures();
