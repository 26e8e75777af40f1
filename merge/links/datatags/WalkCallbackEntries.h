// The entry points of the merge plug-in's walk callbacks, as the data-tag
// manager calls them. The merge engine's callback bases (VNCVStoryCallback,
// VNCVFrameCallback) derive from these, each entry its first operation;
// until they exist, callers pass any class that implements the entry.
#pragma once

#include <cstdint>

#include "ITextModel.h"
#include "UIDRef.h"

class StoryWalkCallback {
public:
    // Processes [*start, *start + *length) of `story`; the range may be
    // moved. `frame` is the frame that shows it (may be nil); `stopWord`
    // may be null. 0 to go on.
    virtual int32_t ProcessStory(ITextModel* story, int32_t* start, int32_t* length, UIDRef frame,
                                 int16_t* stopWord) = 0;
    virtual ~StoryWalkCallback() = default;
};

class FrameWalkCallback {
public:
    // Processes one page item; the callback may replace it (`item` then
    // names the new one). `stopWord` may be null. 0 to go on.
    virtual int32_t ProcessFrame(UIDRef& item, int16_t* stopWord) = 0;
    virtual ~FrameWalkCallback() = default;
};
