// The action frames of a merge: the queue collected from the story being
// filled, the list of the stories filled so far, and their evaluation,
// which omits the pages of the merged document whose action frames hold.
//
// The merge engine's story callback collects a story's frames when it
// decides whether to take the story (QueueActionFramesOfItem), moves them to
// the list once the story was filled and recomposed (FlushActionFrameQueue)
// and has the list evaluated after each walk (ApplyActionFrames). The queue,
// the list and the per-page flags are process-wide, unguarded, and live as
// long as the plug-in. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "UIDRef.h"
#include "links/actions/AttrRecItem.h"

class IDocument;

struct ActionFrameEntry {
    UIDRef item;  // the action frame
    ActionFrameAttrRec record;
};

// Collects the action frames among the page items whose text frames show
// the story (each item once): counts those with a valid record into *count
// and, with `queue`, puts a copy of each into the emptied queue. 1 (queue
// unchanged) when a frame or its page item cannot be reached; a record
// that cannot be read ends the collection with its status.
int16_t QueueActionFramesOfItem(const UIDRef& story, int16_t queue, int32_t* count);
// Appends the queue to the list and empties it; 0.
int16_t FlushActionFrameQueue();
// Evaluates the list: each frame whose first action is of kind 1 and whose
// criteria hold on its text marks its page omitted (SetRecordFlag, bit 1).
// 0 or the first failure; the list and the per-page flags are empty after.
int16_t ApplyActionFrames(IDocument* document);

// The action frames of all the document's stories (nothing queued).
int32_t CountActionFramesOfDocument(IDocument* document);

// For the tests of the evaluation: what waits in the queue and in the list.
const std::vector<ActionFrameEntry>& QueuedActionFrames();
const std::vector<ActionFrameEntry>& ListedActionFrames();
