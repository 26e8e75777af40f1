// The job starts of a merge session opened over the module bus: the output
// driver jobs (1210 PPML, 1246 PDF, 1248 the 11010 driver, 1250 optimised
// PostScript), building a merged document (1212) and merging into the
// current document (1211). No arguments.
//
// While an output job lives (start pending or running) every start answers
// -6022 and changes nothing. Otherwise each needs an open session (job run
// state 1; else the state becomes 0 and the answer -6022), creates the
// output job (OutputJob.h), prepares the job's records (PrepareBusOutput's
// results) and, for a driver job, needs a registered driver of its type
// (-6021). Any failure ends the new job and returns the session to idle, so
// the client opens it again. On 0 the output is start pending and the
// automation flag set; the merge engine's idle step starts the run.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

inline constexpr int16_t kBusNoDriver = -6021;

// The common start of every bus job (also the preflight's, 1240): the
// checks above, the job created with `outputType`, then `check` (may be
// null; its non-zero answer is the start's) and the preparation. 0 with the
// job living; otherwise the job is ended again.
int16_t StartBusJob(int32_t outputType, int16_t (*check)(const MergeBusCall&), const MergeBusCall& call);
// Writes the preferences and makes the started job pending in automation.
int16_t MakeBusJobPending();

int16_t HandleStartDriverJob(const MergeBusCall& call);
int16_t HandleStartDocumentJob(const MergeBusCall& call);
