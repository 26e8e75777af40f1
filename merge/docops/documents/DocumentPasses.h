// The whole-document passes of the merge plug-in that run the document
// walker with a pair of callbacks instead of a merge (removing the link
// information, searching and replacing placeholders).
//
// A pass works on the front document inside one command sequence named
// `sequenceKey`, so the host undoes it as one step; the sequence is ended
// on every way out, also when there is no front document (then nothing is
// walked and no alert is shown). Steps: count the page items (a failed
// count ends the pass before any change); build the frame callback for
// that count and walk the document with it (it failing to build skips the
// rest silently); build the story callback for the document's text
// total and pass every story to it (it failing to build shows
// `failureKey`); then `afterStories` (may be empty). No sequence: the alert
// `failureKey` and nothing else. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class IDocument;
class VNCVFrameCallback;
class VNCVStoryCallback;

struct DocumentPassCallbacks {
    // Each returns the built callback or null; a callback whose status is
    // not 0 counts as not built.
    std::function<std::unique_ptr<VNCVFrameCallback>(int32_t itemCount)> makeFrameCallback;
    std::function<std::unique_ptr<VNCVStoryCallback>(int32_t textTotal)> makeStoryCallback;
    std::function<void(IDocument* document)> afterStories;
};

void RunDocumentPass(const char* sequenceKey, const char* failureKey, const DocumentPassCallbacks& callbacks);
