// The start of the preflight run an automation client asks for over the bus
// (1240); the run itself and its files at the end: FileOutputJob.h.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 1240: a1 report path, a2 asset-log path (UTF-8 C strings), a3 int32 HTTP
// mode, a4 verify byte, a5 store-record byte (each only when given). Only
// with a bus session open (jobRunState 1), else -6022 and the session
// closed. A given path that names no writable plain file in an existing
// folder (BusPaths.h) answers 1 and closes the session; so does a failed
// preparation of the records, with its answer (PrepareBusOutput). On 0 a
// preflight output run (0x20006) is start pending in automation.
int16_t StartFileOutputJob(const MergeBusCall& call);
