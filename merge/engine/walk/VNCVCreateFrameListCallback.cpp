/*
 * Collects the UIDs of visited page items in the caller's list, leaving out tagged-text marker
 * frames. ParseFrameLink answers 1 even for a null block, so ProcessFrameLink runs for items
 * without a link too.
 */
#include "engine/walk/VNCVCreateFrameListCallback.h"

#include <algorithm>
#include <utility>

#include "links/texttags/TaggedTextMarkerFrame.h"

VNCVCreateFrameListCallback::VNCVCreateFrameListCallback(int16_t progress, std::vector<UID>* list,
                                                         PMString progressTitle)
    : standardFrames_(list) {
    frameMode = 2;
    showProgress = progress;
    title = std::move(progressTitle);
}

// Every item is taken, with a frame link or without.
int16_t VNCVCreateFrameListCallback::ParseFrameLink(void*) { return 1; }

int16_t VNCVCreateFrameListCallback::ProcessFrameLink() {
    if (!standardFrames_ || !item.GetDataBase() || item.GetUID() == kInvalidUID) return 0;
    // The search covers whatever the caller's list already held, so UIDs from an earlier walk are
    // not added again.
    if (std::find(standardFrames_->begin(), standardFrames_->end(), item.GetUID()) != standardFrames_->end())
        return 0;
    if (IsTaggedTextMarkerFrame(item)) return 0;
    standardFrames_->push_back(item.GetUID());
    return 0;
}
