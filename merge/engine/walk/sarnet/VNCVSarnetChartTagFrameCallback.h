// VNCVSarnetChartTagFrameCallback: collects the page items whose chart tag
// ('ZVQq') names one chart, each once, and can take their tags off.
// Built on the caller's stack for one walk; it cannot fail to construct.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDList.h"
#include "engine/walk/VNCVFrameCallback.h"

class VNCVSarnetChartTagFrameCallback : public VNCVFrameCallback {
public:
    // `chartItems` (may be null) receives each collected item once;
    // `removeTags` non-zero removes the tag of each collected item.
    VNCVSarnetChartTagFrameCallback(PMString chartName, int32_t removeTags, int16_t showProgress,
                                    UIDList* chartItems, PMString title);
    ~VNCVSarnetChartTagFrameCallback() override;

    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;

    // How many distinct items were collected, with or without a list.
    int32_t CollectedCount() const { return collected.Length(); }

protected:
    PMString ownerWord;
    PMString emptyText;
    PMString chartName;
    UIDList* chartItems = nullptr;
    int32_t removeTags = 0;
    UIDList collected;
};
