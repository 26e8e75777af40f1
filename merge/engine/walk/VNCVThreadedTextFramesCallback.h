// Lists the page items that carry a thread block ('zvqK'), each once, and
// can remove the block from them as it goes (the unthreading of text frames
// across the copies of a page set). The list is the caller's; the callback
// only adds to it. Cannot fail. Main thread only.
#pragma once

#include <cstdint>

#include "UIDList.h"
#include "engine/walk/VNCVFrameCallback.h"

class VNCVThreadedTextFramesCallback : public VNCVFrameCallback {
public:
    VNCVThreadedTextFramesCallback(UIDList* frameList, int32_t removeMarks, int16_t showProgress, PMString title);
    ~VNCVThreadedTextFramesCallback() override;
    int16_t ParseFrameLink(void* block) override;
    int16_t ProcessFrameLink() override;

private:
    UIDList* frameList;
    int32_t removeMarks;
};
