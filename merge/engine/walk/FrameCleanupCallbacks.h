// Frame callbacks of two document commands that clean up links:
// - VNCVRemoveInfoFrameCallback removes an item's link data and hands the
//   item to the rules module, which drops its rules there; an item with
//   rules but no link is handed over all the same;
// - VNCVSrchRplcPhFrameCallback applies the placeholder search-and-replace
//   settings to each item's link and stores it again; a link whose key or
//   record name the replacement emptied is removed only when the settings
//   say so.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/walk/VNCVUtilityCallbacks.h"

class VNCVRemoveInfoFrameCallback : public VNCVUtilityFrameCallback {
public:
    VNCVRemoveInfoFrameCallback(int16_t showProgress, int32_t itemTotal, PMString title);
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;
};

class VNCVSrchRplcPhFrameCallback : public VNCVUtilityFrameCallback {
public:
    VNCVSrchRplcPhFrameCallback(int16_t showProgress, int32_t itemTotal, PMString title);
    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;
    void SetNewKey(const PStr255 key);
    const uint8_t* GetNewKey() const { return newKey; }

private:
    PStr255 newKey = {0};
};
