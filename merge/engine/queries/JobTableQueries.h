// What drivers ask about the pages and page sets the merge built, answered
// inside the call from the merge record tables (page sets and copy entries,
// one copy entry an output unit). Without a valid working document most
// queries answer 1 and write nothing. Record numbers answered are 1-based.
#pragma once

#include <cstdint>

#include "engine/bus/MergeBusCall.h"

// 539: num0 first page set, num1 wanted count; a2 page sets counted, a3
// looked at, a4 printable (at most num1). 1 when num0 is not below the
// page-set count.
int16_t GetPageSetInfo(const MergeBusCall& call);
// 540: a2 and a3 receive two int32 arrays in pointer memory (the caller
// frees them): the output units of page sets [num0, num0 + num1) that got
// data, and their flags (4 linked, 2 page set omitted, 1 unit omitted).
// When memory fails nothing is left to the caller: both outputs null, 1.
int16_t GetOmittedPages(const MergeBusCall& call);
// 541: ORs flag0 into the unit num0's omit flags; 1 out of range.
int16_t SetRecordFlag(const MergeBusCall& call);
// 542: the page set num0's omitted mark (a2, byte), record numbers (a3,
// a4), figures (a5, a6, a8) and pages (a7).
int16_t GetRecordResult(const MergeBusCall& call);
// 543: the unit num0's page set (a2), template page (a3) and that page
// set's record numbers (a4, a5).
int16_t GetRecordItemResult(const MergeBusCall& call);
// 579: bit 0 of the delete flag of the unit a2 points to, nothing else.
int16_t MarkRecord(const MergeBusCall& call);
// 586: after the driver rolled a batch back, the tables and the pages per
// record come back from the working copy's snapshot; 306 into the engine
// status when memory fails. Status 0.
int16_t EndRecordBatch(const MergeBusCall& call);
