// VNCVCreateFrameListCallback: a frame callback that appends every page
// item carrying a frame link (attached 'ZVQp') to the caller's list, in
// walk order. The caller keeps the list. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "UID.h"
#include "engine/walk/VNCVFrameCallback.h"

class VNCVCreateFrameListCallback : public VNCVFrameCallback {
public:
    VNCVCreateFrameListCallback(int16_t flag, std::vector<UID>* list, PMString progressTitle);

    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;

private:
    std::vector<UID>* list_;
};
