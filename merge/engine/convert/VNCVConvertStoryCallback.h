// VNCVConvertStoryCallback: a story callback that turns the text tags of
// every story it is given into text links (ParseDataTagsInText), counting
// the text it has done for the progress window (every story, no 10-point
// step). The story's range is not written back. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "engine/walk/VNCVStoryCallback.h"

class VNCVConvertStoryCallback : public VNCVStoryCallback {
public:
    VNCVConvertStoryCallback(int16_t progress, int32_t total, PMString progressTitle);
    ~VNCVConvertStoryCallback() override;

    int32_t ProcessStory(ITextModel* story, int32_t* start, int32_t* length, UIDRef frame,
                         int16_t* stopWord) override;
};
