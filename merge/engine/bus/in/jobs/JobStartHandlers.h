// The job starts of a merge session opened over the module bus: the output
// driver jobs (1210 PPML, 1246 PDF, 1248 the 11010 driver, 1250 optimised
// PostScript), building a merged document (1212) and merging into the
// current document (1211). No arguments.
//
// Each needs an open session (job run state 1; otherwise the state becomes
// 0 and the answer -6022), prepares the job's records (PrepareBusOutput's
// results) and, for a driver job, needs a registered driver of its type
// (-6021). Any failure returns the session to idle, so the client opens it
// again. On 0 the output is start pending and the automation flag set; the
// merge engine's idle step starts the run.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

inline constexpr int16_t kBusNoDriver = -6021;

int16_t HandleStartDriverJob(const MergeBusCall& call);
int16_t HandleStartDocumentJob(const MergeBusCall& call);
