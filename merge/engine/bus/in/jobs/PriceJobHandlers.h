// The price mode's merge over the module bus: bind a document (550), set
// the pages its merge walks (560) or the pages with the job options (561),
// start the merge that the idle task then runs on the bound document (562),
// and merge the current record into the current selection at once (1273).
//
// 550: a1 document (UIDRef; the front document for the invalid reference);
//   -6005 without one. Clears the job figures as a merge start does.
// 560: a1 first and a2 last page (32-bit; 0 and 0: all pages); -6026 when
//   either is missing or negative, or first > last.
// 561: a1 first and a2 last page, a3 copy-fit value, a4 merge pass order
//   (32-bit), a5 and a6 option bytes. -6038 pass order above 2, -6039 a
//   copy-fit value outside -2 to 10; without a page, or after such an error,
//   what was stored stays in memory and no file is written.
// 562: the merge waits for the idle task; the price state ends with it.
// 560, 561 and 562 answer -6022 while a merge runs.
// 1273: 0; a failure of the merge is left in the engine status.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

int16_t HandleSetPriceDocument(const MergeBusCall& call);
int16_t HandleSetPricePageRange(const MergeBusCall& call);
int16_t HandleSetPriceJobOptions(const MergeBusCall& call);
int16_t HandleStartPriceJob(const MergeBusCall& call);
int16_t HandleMergeSelection(const MergeBusCall& call);
