// Driver requests the dispatcher answers itself: the work folder and
// output names, the page range, the job log, the alert override, the
// record-range mapping of the set-up panels and the run's copies list.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 537: a1 receives a new C string (pointer memory, the caller frees it)
// with the "TempFiles" folder's path; -1 without a1.
int16_t HandleGetTempFilesPath(const MergeBusCall& call);
// The output format number of a format name (case-insensitive); 0 for
// none or an unknown name.
int32_t OutputFormatNumber(const char* name);
// 538: a1 format name, a2 and a3 name parts, a4 the name in and out (all
// length-prefixed); -1 without a4.
int16_t HandleMakeOutputFileName(const MergeBusCall& call);
// 576: the page range the next batch covers (num0, num1).
int16_t SetRecordRange(const MergeBusCall& call);
// 1204: the job log's path (a1, a C string); never deletes a file.
int16_t HandleSetLogFilePath(const MergeBusCall& call);
// 1214: a driver's message, a1 its bytes and a2 (int32) their length,
// appended to the job log; the log's answer. Without a2 the text is read up
// to its terminating zero; -1 without a1 or with a negative length.
int16_t HandleLogErrorMessage(const MergeBusCall& call);
// 1213: the show-alerts override from the byte a1 points to.
int16_t SetShowAlerts(const MergeBusCall& call);
// 1293: maps the first (a1) and last (a2) record numbers through the
// record order past skipped records (unless a7 points to non-zero); an
// end whose every candidate is skipped is left as it was and the status
// is 1. a3, a4 the prepared run range, a5 and a6 the duplication settings.
int16_t GetDocumentPageInfo(const MergeBusCall& call);
// 1294: a1 receives the run's copies list when it holds entries, else null.
int16_t GetPageSetCopies(const MergeBusCall& call);
