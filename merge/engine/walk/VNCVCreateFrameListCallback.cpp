#include "engine/walk/VNCVCreateFrameListCallback.h"

#include <utility>

VNCVCreateFrameListCallback::VNCVCreateFrameListCallback(int16_t flag, std::vector<UID>* list,
                                                         PMString progressTitle)
    : list_(list) {
    frameMode = 2;
    showProgress = 0;
    (void)flag;
    title = std::move(progressTitle);
}

int16_t VNCVCreateFrameListCallback::ParseFrameLink(void* linkBytes) { return linkBytes ? 1 : 0; }

int16_t VNCVCreateFrameListCallback::ProcessFrameLink() {
    if (list_) list_->push_back(item.GetUID());
    return 0;
}
