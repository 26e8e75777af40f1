// IMultiColumnTextFrame: the text content of a text frame (interface 0xCA12
// on the frame's multi-column text item, kMultiColumnItemBoss; the same item
// answers as the frame's text column under 0xCA13, and gives its frame, the
// spline, under 0xB302 as an IUIDData).
//
// Contract:
// - Every text frame shows one story; a story's frames are its frame list
//   (IStoryFrameList), in thread order. Each frame shows one span of the
//   story: the spans follow each other in frame order. The spans are those
//   of the story's composition as the text stands (what a change damaged
//   is composed again when asked): text that
//   fits no frame (overset) is in no span. When nothing can be composed
//   (no fonts) the first frame shows the whole story.
// - The frame's columns are set by the composer inside the one text item:
//   the frame is one entry of its story's frame list, so its first and last
//   column index are its own index there.
// - Read-only; frames and stories change through their commands.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "ITextModel.h"
#include "UID.h"

class IMultiColumnTextFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMULTICOLUMNTEXTFRAME;

    // The story the frame shows; kInvalidUID when it shows none.
    virtual UID GetTextModelUID() const = 0;
    // The story (one reference), or null.
    virtual ITextModel* QueryTextModel() const = 0;
    // The start and length of the span the frame shows (0 and 0 without a
    // story); a frame that shows nothing has length 0 at the end of the
    // text before it.
    virtual int32_t GetTextStart() const = 0;
    virtual int32_t GetTextSpan() const = 0;
    // The frame shows no character but, possibly, the story's final mark.
    virtual bool IsEmpty() const = 0;
    // The frame's index in its story's frame list (-1 without a story).
    virtual int32_t GetFirstFrameIndex() const = 0;
    virtual int32_t GetLastFrameIndex() const = 0;
};
