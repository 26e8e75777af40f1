// JobBatches: the page-range loop of the PPML build (states 28 to 37; the
// page-set results of state 33 are in PageSetSteps.h): one record batch at a
// time is merged inside an abortable command sequence, its page sets are
// counted and written, and the batch is rolled back or kept.
#pragma once

bool RunRangeLoopHead();       // state 28
void KeepBatchBooks();         // state 35
void RollBackBatch();          // state 36
void EndBatchAndClose();       // state 37
