// The walker's callback bases: what the document walker calls for every
// page item and every story it visits.
//
// Seam: held here until the merge state ([merge state]) builds its callback
// classes with status and progress; the walker needs only these two first
// operations. A callback never outlives the walk it was handed to.
#pragma once

#include <cstdint>

#include "UIDRef.h"

class ITextModel;

class VNCVFrameCallback {
public:
    // The visited item; the callback may write another item's reference into
    // `item` to make the walk go on with that one. `stopWord` may be null; a
    // callback that sets it non-zero ends the whole walk. 0 goes on.
    virtual int32_t ProcessFrame(UIDRef* item, int16_t* stopWord) = 0;
    virtual ~VNCVFrameCallback() = default;
};

class VNCVStoryCallback {
public:
    // The story's range [start, end] (the callback may change both); `frame`
    // is the frame or column that shows the story, nil when the story is
    // visited without one. 0 goes on.
    virtual int32_t ProcessStory(ITextModel* story, int32_t* start, int32_t* end, const UIDRef& frame,
                                 int16_t* stopWord) = 0;
    virtual ~VNCVStoryCallback() = default;
};
