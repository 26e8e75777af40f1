// VNCVCreateFrameListCallback: a frame callback that appends the UID of every
// visited page item that is no tag frame (IsTaggedTextMarkerFrame) to the
// caller's list, in walk order and each once. The caller keeps the list and
// picks the items it wants from it (the asset collection keeps the linked
// ones; the tag conversion matches tag frames against them). Progress is
// shown only when asked for. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "UID.h"
#include "engine/walk/VNCVFrameCallback.h"

class VNCVCreateFrameListCallback : public VNCVFrameCallback {
public:
    VNCVCreateFrameListCallback(int16_t progress, std::vector<UID>* list, PMString progressTitle);

    int16_t ParseFrameLink(void* linkBytes) override;
    int16_t ProcessFrameLink() override;

private:
    std::vector<UID>* standardFrames_;
};
