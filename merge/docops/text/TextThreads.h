// Text threads across the record copies of a merge: before the template's
// pages are repeated, every thread of two or more text frames that starts
// on a document page is recorded on its frames as an attached block 'zvqK'
// of two int32 values {thread, position}; afterwards each record's page
// range is threaded again from those blocks, so a copy's frames are
// threaded only among themselves. Main thread only, inside the merge's
// command sequence.
#pragma once

#include <cstdint>

#include "UIDList.h"
#include "UIDRef.h"

class IDataBase;
class IDocument;

// The frame that shows the story's next text column after this frame's
// last one, or the invalid reference.
UIDRef GetNextThreadedFrame(const UIDRef& frame);
// The frame that shows the text column before this frame's first one, or
// the invalid reference.
UIDRef GetPreviousThreadedFrame(const UIDRef& frame);

// Removes the old thread records of the document pages and writes new
// ones, threads numbered 0, 1, 2 ... in the page order of their first frames.
void RecordTextThreads(IDocument* document);
// Records the threads as RecordTextThreads does, then takes every recorded
// frame but the first of its thread out of the thread, so that a copy of
// a page carries only the text of its own frames (none after the first).
void UnthreadTextFrames(IDocument* document);
// Threads the recorded frames of pages firstPage..lastPage (1-based) again,
// thread by thread; a thread stops at the first missing position.
void RestoreTextThreads(IDocument* document, int32_t firstPage, int32_t lastPage);
// The first entry of the list whose record is {thread, position}, or -1.
int32_t FindThreadFrameIndex(UIDList frames, int32_t thread, int32_t position);
// Threads the target frame after the source frame in one command sequence
// (a target story that holds text is joined to the source story first):
// 0, 1 when a frame's text content or story is missing, or the host's
// error, with which the sequence was rolled back. The sequence is ended on
// every path.
int32_t ThreadTextFrames(IDataBase* db, UID source, UID target);
