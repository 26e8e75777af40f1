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
#include "engine/bus/MergeBusCall.h"

// Engine codes of the requests.
inline constexpr int16_t kSaveSourceFailed = 320;
inline constexpr int16_t kReopenSourceFailed = 321;
inline constexpr int16_t kSaveWorkingCopyFailed = 322;
inline constexpr int16_t kOpenWorkingCopyFailed = 323;
inline constexpr int16_t kCloseWorkingCopyFailed = 324;
inline constexpr int16_t kCopyTableMemory = 305;
inline constexpr int16_t kPageSetTableMemory = 306;

int16_t HandleBeginOutputJob(const MergeBusCall& call);          // 570
int16_t HandleCheckMergeDocument(const MergeBusCall& call);      // 533
int16_t HandlePrepareDocumentResources(const MergeBusCall& call);  // 530
int16_t HandleCloseMergeDocument(const MergeBusCall& call);      // 532
int16_t HandleOpenMergeDocument(const MergeBusCall& call);       // 531
int16_t HandleReopenSourceDocument(const MergeBusCall& call);    // 534

// The resource check of a document: the check walk filling resourceListA
// to C (with the counting walk first when `countPass`), the document's
// fonts, then its graphic links counted into checkedItemCount and
// linkedItemCount. The walk's status (the rest runs only after a walk that
// worked); 1 when `document` is no document.
int16_t CheckDocumentResources(const UIDRef& document, bool countPass, bool textOptionGiven);
// Saves `document` under its own name in "TempFiles" as the working copy:
// it becomes the working document, the copy's file is remembered. 0, or
// 322 (the completion -1 sent). Shared with the non-driver output run.
int16_t SaveWorkingCopy(const UIDRef& document);
// Opens a document file, shown in a layout window when `show`: 0 with the
// document in `*opened`, or the host's failure (non-zero).
int32_t OpenDocumentFile(const IDFile& file, bool show, UIDRef* opened);
// Closes a document without saving; the host's result.
int32_t CloseDocument(const UIDRef& document);
// Completes the outstanding request from its handler.
void CompleteRequest(uint8_t stopFlag, int16_t status);
