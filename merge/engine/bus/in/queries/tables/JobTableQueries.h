// What drivers ask about the pages and page sets the merge built, answered
// inside the call from the merge record tables (page sets and copy entries,
// one copy entry an output unit). Without a valid working document most
// queries answer 1 and write nothing. Record numbers answered are 1-based.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 539: num0 first page set, num1 wanted count; a2 page sets counted, a3
// looked at, a4 printable (at most num1). 1 when num0 is not below the
// page-set count.
int16_t GetPageSetInfo(const MergeBusCall& call);
// 540: a2 and a3 receive two int32 arrays in pointer memory (the caller
// frees them): the output units of page sets [num0, num0 + num1) that got
// data, and their flags (4 linked, 2 page set omitted, 1 unit omitted).
// When memory fails nothing is left to the caller: both outputs null, 1.
int16_t GetOmittedPages(const MergeBusCall& call);
// 541: ORs flag0 into the unit num0's omit flags; with flag1 and non-zero
// bits the page numbering of the document a1 goes on past that unit as if
// it were there. 1 out of range.
int16_t SetRecordFlag(const MergeBusCall& call);
// 542: the page set num0's omitted mark (a2, byte), record numbers (a3,
// a4), figures (a5, a6, a8) and pages (a7); a9, when given, a host string
// with the problems behind the figures by name.
int16_t GetRecordResult(const MergeBusCall& call);
// 543: the unit num0's page set (a2), template page (a3) and that page
// set's record numbers (a4, a5).
int16_t GetRecordItemResult(const MergeBusCall& call);
// 547: a2 receives the whole text of the unit num0's page-set name item
// num1 (0 or 1) as a new NUL-ended UTF-8 text in pointer memory (the caller
// frees it); a1 the working document. In a run that duplicates records by a
// field the second text is empty and a3 is 1. 1 when no run is active, the
// unit is out of range or the item is no text frame.
int16_t GetPageOmitInfo(const MergeBusCall& call);
// 579: bit 0 of the delete flag of the unit a2 points to, nothing else.
int16_t MarkRecord(const MergeBusCall& call);
// 586: after the driver rolled a batch back, the tables and the pages per
// record come back from the working copy's snapshot; 306 into the engine
// status when memory fails. Status 0.
int16_t EndRecordBatch(const MergeBusCall& call);
