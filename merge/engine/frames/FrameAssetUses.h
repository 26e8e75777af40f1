// Which files the page items use while assets are collected: one entry per
// page item with its list of (asset, PDF page, crop, transparency) uses and
// how often each was met. Both lists grow like the host's small vectors.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "UID.h"

struct FrameAssetUse {
    int32_t assetIndex = -1;
    int32_t pdfPage = 0;
    int32_t pdfCropTo = 0;
    int16_t pdfTransparent = 0;
    int32_t useCount = 1;
};

struct FrameAssetUses {
    UID item;
    std::vector<FrameAssetUse> uses;
};

// Counts a use of the item: an equal use grows by one, another is appended.
void RecordFrameAssetUse(UID item, const FrameAssetUse& use);
const std::vector<FrameAssetUses>& GetFrameAssetUses();
void ClearFrameAssetUses();
