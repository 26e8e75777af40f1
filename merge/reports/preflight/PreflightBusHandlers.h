// The merge plug-in's answers to the drivers' preflight requests.
// Main thread only.
#pragma once

#include <cstdint>

#include "bus/MergeBusCall.h"

// 616: a1 the document UIDRef, a2 the job's cancel byte (set to 1 when a
// failed placement was answered with Abort); the status of
// ClonePreflightInfo.
int16_t HandleClonePreflightInfo(const MergeBusCall& call);
// 617: a1 the document UIDRef, a2 the no-rule-pages out (int16), a3 the
// mode (int32), a4 the has-rule-pages out (int16); the status of
// ApplyPreflightClones.
int16_t HandleApplyPreflightClones(const MergeBusCall& call);
// 618: a1 the document UIDRef, a2 the first record, a3 the last record
// (int32 each), a4 and a5 the duplication count and mode (not used by the
// check), a6 the job's cancel byte, a7 the "preflight information read"
// byte. The check's code is the status. a7 becomes 1 when the record could
// be used (it fits, only assets are missing, or Continue ran the preflight
// again), else 0; a6 becomes 1 only when the check found a code and the
// record stays unusable, and is left as it was otherwise.
int16_t HandleCheckPreflightInfo(const MergeBusCall& call);
