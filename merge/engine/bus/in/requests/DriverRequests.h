// The asynchronous requests a driver sends during its job: each is answered
// in the call with status 0 and completed later, exactly once, with 402.
//
// A save, save-as or close that succeeds is completed by the document
// watch when the host signals it for that very document (AwaitedSignal.h);
// every other outcome is completed by the handler itself: a failed host
// operation with -1 (its code stays in EngineStatus, reported after the
// call), a request that had nothing to do or an open that worked with the
// engine's error word or 0. Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "UIDRef.h"
#include "bus/MergeBusCall.h"
#include "engine/run/output/WorkingCopy.h"

int16_t HandleBeginOutputJob(const MergeBusCall& call);          // 570
int16_t HandleCheckMergeDocument(const MergeBusCall& call);      // 533
int16_t HandlePrepareDocumentResources(const MergeBusCall& call);  // 530
int16_t HandleCloseMergeDocument(const MergeBusCall& call);      // 532
int16_t HandleOpenMergeDocument(const MergeBusCall& call);       // 531
int16_t HandleReopenSourceDocument(const MergeBusCall& call);    // 534

// The resource check of a document: the check walk filling linkedFileProblems
// to C (with the counting walk first when `countPass`), the document's
// fonts, then its graphic links counted into checkedItemCount and
// linkedItemCount. The walk's status (the rest runs only after a walk that
// worked); 1 when `document` is no document.
int16_t CheckDocumentResources(const UIDRef& document, bool countPass, bool textOptionGiven);
