// The document walker: the one traversal every merge pass, proof, clean-up,
// count and report uses.
//
// Order of a walk: the document's spreads, each layer from the layer list's
// second entry on (the first holds the pages), each layer's items last to
// first with their children (groups, frames, the story of a text frame and
// the items anchored in it); then the master spreads; then, while a merge
// runs with the clone pass on, the merge's clone items. The walker decides
// nothing about links: the callbacks do.
//
// A story is offered to the story callback once per visit of its text,
// through the frame that shows the story's start: the other frames of a
// thread, and the text column inside a frame whose visit already offered
// it, do not offer it again.
//
// Locked layers are unlocked for their visit and locked again on every way
// out. The walker runs inside the caller's command sequence, opens none and
// shows nothing. Main thread only; not re-entrant across documents.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "engine/walk/VNCVStoryCallback.h"

class IDocument;
class IPageList;
class ISpread;
class ITextModel;

// Set to 0 before each child is visited; a frame callback that inserts
// items beside the visited one adds their number, and the walker steps over
// them.
extern int32_t WalkAddedItemCount;

// kindMode: 0 document pages, 1 master pages, 2 both, 3 document pages and
// the masters in use (other values: 2). itemCount is reset, textCount is
// not. Returns 0 (also when stopped), 1 when a host object of the spread
// pass is missing, or a non-zero result of the clone pass.
int32_t WalkDocument(IDocument* document, VNCVFrameCallback* frameCallback, VNCVStoryCallback* storyCallback,
                     int32_t firstPage, int32_t lastPage, int32_t kindMode, int16_t skipHiddenLayers,
                     int16_t skipPasteboardItems, int32_t* itemCount, int32_t* textCount, int16_t* stopWord,
                     int16_t forceHiddenLayers);

// One spread's layers: 0, or 1 when a layer, its spread layer or its
// hierarchy is missing.
int32_t WalkSpreadLayers(IDocument* document, ISpread* spread, VNCVFrameCallback* frameCallback,
                         VNCVStoryCallback* storyCallback, int32_t firstPage, int32_t lastPage, int32_t kindMode,
                         int16_t skipHiddenLayers, int16_t skipPasteboardItems, int32_t* itemCount,
                         int32_t* textCount, int16_t* stopWord, int16_t forceHiddenLayers);

// One item and its children: the callbacks' result for the item.
int32_t WalkPageItemHierarchy(IPageList* pageList, const UIDRef& item, VNCVFrameCallback* frameCallback,
                              VNCVStoryCallback* storyCallback, int32_t firstPage, int32_t lastPage,
                              int32_t kindMode, int16_t skipPasteboardItems, int32_t* itemCount, int32_t* textCount,
                              int16_t fromCloneList, int16_t* stopWord);

// The items anchored anywhere in the story (start and end are not used):
// 0, or 1 when the story has no owned-item strand.
int32_t WalkStoryInlineItems(ITextModel* story, int32_t start, int32_t end, VNCVFrameCallback* frameCallback,
                             VNCVStoryCallback* storyCallback, int32_t* itemCount, int32_t* textCount,
                             int16_t* stopWord);

// One anchored item; stops only for a stop word of 1.
int32_t WalkInlineItem(IDataBase* db, UID item, VNCVFrameCallback* frameCallback, VNCVStoryCallback* storyCallback,
                       int32_t* itemCount, int32_t* textCount, int16_t* stopWord);

// Every story of the document, placed or not, with end = its total length
// and a nil frame: 0, or the first non-zero result.
int32_t WalkDocumentStories(IDocument* document, VNCVStoryCallback* storyCallback);
