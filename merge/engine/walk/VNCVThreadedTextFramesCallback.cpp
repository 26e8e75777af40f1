/*
 * Adds the items it meets to the caller's list, once per UID, and on request clears their thread
 * block; a progress window opened at construction is closed at destruction.
 */
#include "engine/walk/VNCVThreadedTextFramesCallback.h"

#include "links/AttachedData.h"
#include "engine/walk/VNCVUtilityCallbacks.h"

VNCVThreadedTextFramesCallback::VNCVThreadedTextFramesCallback(UIDList* list, int32_t remove, int16_t progress,
                                                               PMString titleKey)
    : frameList(list), removeMarks(remove) {
    linkDataKey = static_cast<int32_t>(kAttachedThreadInfo);
    showProgress = progress;
    title = std::move(titleKey);
    OpenUtilityProgress(showProgress, title);
    status = 0;
}

VNCVThreadedTextFramesCallback::~VNCVThreadedTextFramesCallback() { CloseUtilityProgress(showProgress); }

// Presence alone decides the answer; the block is not decoded.
int16_t VNCVThreadedTextFramesCallback::ParseFrameLink(void* block) { return block ? 1 : 0; }

int16_t VNCVThreadedTextFramesCallback::ProcessFrameLink() {
    if (!item.GetDataBase() || !item.GetUID().IsValid()) return 0;
    // Location is negative for a UID not in the list, so one added before the walk is not doubled
    // either.
    if (frameList && frameList->Location(item.GetUID()) < 0) frameList->Append(item.GetUID());
    // The block is the Corvane mode's in both modes.
    if (removeMarks) SetItemAttachedData(item, kItemLevel, kAttachedThreadInfo, nullptr, 0, 0);
    return 0;
}
