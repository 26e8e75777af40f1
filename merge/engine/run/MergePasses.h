// The document passes of a merge: one complete walk of a document with the
// pull callbacks. A pass keeps nothing between calls; its callbacks live
// for the pass alone.
//
// With the progress preference on, a pass first counts the document's page
// items (and stories) in a walk without callbacks, so the callbacks can
// show a percentage; with it off nothing is counted and the callbacks get
// a total of 0. A counting walk that fails ends the pass before anything
// changes. A callback whose construction failed ends the pass with its
// status. Stops are cooperative: a callback sets the stop word, the walk
// returns, the pass returns the walk's result.
//
// The result word and the message are the pass's report: the frames result
// and message for PullFramesPass, the text result and message for
// PullFramesAndTextPass. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "strings/PStr255.h"

class IDocument;

// The progress titles of the text and the frames walk (string keys).
inline constexpr const char* kTextTitleKey = "0x1B9B00kVNCVProcessingDocumentTextMessageStringKey";
inline constexpr const char* kFramesTitleKey = "0x1B9B00kVNCVProcessingDocumentFramesMessageStringKey";

// The walk mode of the merge passes: 1 when this is no batch and a story
// of the document is overset, else 2 with the merge-order preference, else 0.
int32_t GetMergeWalkMode(IDocument* document);
// The walk mode of the output passes: 0 for several page sets, 2 for the
// output types 0x20002 to 0x20006, else 3.
int32_t GetOutputWalkMode();

// Frames alone (frame mode 1): 0, the walk's result, or a failed
// callback's status.
int32_t PullFramesPass(IDocument* document, int16_t* result, PStr255 message, int16_t* stopWord);
// Frames and text together (frame mode 0), sharing one change word; the
// document's stories are recomposed once afterwards when a pull asked for
// it.
int32_t PullFramesAndTextPass(IDocument* document, int16_t* result, PStr255 message, int16_t* stopWord);

// For an item of a group: `found` becomes 1 at the first member of that
// group (with what it holds) that carries links, in child order; nothing is
// walked for an item outside a group. `found` is 0 otherwise. Returns 0.
int16_t SiblingItemsHaveLinks(const UIDRef& item, uint8_t* found);
