// The calls an automation client makes to set up a merge job over the
// module bus before it starts it: open the session on a document (508), set
// the record range by numbers (506) or by a range text (610), and set the
// job's options (1205). While an output job lives (its start pending or its
// run going, OutputJob.h) each answers -6022 and changes nothing.
//
// 508: a1 document (UIDRef; the front document when the reference is
//      invalid), a2 status file and a4 response file (IDFile), a3 status
//      percent step, a5 response interval, a9 status-URL interval (32-bit),
//      a8 status URL (PMString), a6 link total and a7 copies per record
//      (32-bit, out). -6005 without a document, -6024 when it has no
//      variable links, -6019 when its named boxes are unusable.
// 506: a1 first and a2 last record (32-bit), a3 option byte; -6026 when
//      either is missing or negative, or first > last.
// 610: a1 range text (PMString), a2 option byte, a3 the copies and the
//      duplication code (32-bit). The text's record list is the pending
//      record order, which the next job's start takes over.
// 1205: a1 first, a2 last record, a3 option byte, a4 copies per record, a5
//      duplication code, a6 copy-fit value, a7 merge pass order (32-bit), a8
//      to a12 option bytes; each optional. -6038 pass order above 2, -6039
//      copy-fit value outside -2 to 10, -6081 duplication code outside 0 to
//      4, -6026 a range given with a negative number or first > last.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

inline constexpr int16_t kBusWrongState = -6022;
inline constexpr int16_t kBusNoDocument = -6005;
inline constexpr int16_t kBusBadRange = -6026;

int16_t HandleOpenMergeSession(const MergeBusCall& call);
int16_t HandleSetMergeRecordRange(const MergeBusCall& call);
int16_t HandleSetMergeRecordRangeText(const MergeBusCall& call);
int16_t HandleSetMergeJobOptions(const MergeBusCall& call);
