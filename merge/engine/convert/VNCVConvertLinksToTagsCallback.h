// VNCVConvertLinksToTagsCallback: a story callback that writes every text
// link of the active mode back as a text tag around its text (the opener
// before, "<!!>" after, WriteLinkAsTextTag) and takes the link mark off.
// A link at its thread's end gets its closing tag before the thread's final
// character. Main thread only.
#pragma once

#include <cstdint>

#include "engine/walk/VNCVUtilityCallbacks.h"
#include "memory/Handles.h"

class VNCVConvertLinksToTagsCallback : public VNCVUtilityStoryCallback {
public:
    VNCVConvertLinksToTagsCallback(int16_t showProgress, int32_t itemTotal, PMString title);
    ~VNCVConvertLinksToTagsCallback() override;
    int16_t BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) override;
    int32_t ProcessTextLink(ITextModel* story) override;

private:
    MemHandle spare = nullptr;
};
