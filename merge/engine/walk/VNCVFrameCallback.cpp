/*
 * Drives one page item through the hooks that subclasses override and keeps the count and progress
 * for the walk. ProcessFrame works on a copy of the item in a member, so hooks see and may replace
 * it, and writes it back at the end. The attached block belongs to ProcessFrame, which reads it
 * before ParseFrameLink and frees it after ProcessFrameLink.
 */
#include "engine/walk/VNCVFrameCallback.h"

#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "dialogs/ProgressWindow.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"
#include "strings/PMStringConversions.h"

VNCVFrameCallback::VNCVFrameCallback() : linkDataKey(kAttachedVarLink) {}

VNCVFrameCallback::~VNCVFrameCallback() = default;

int16_t VNCVFrameCallback::AcceptFrame(const UIDRef* /*item*/, int16_t* /*stopWord*/) { return 1; }
int32_t VNCVFrameCallback::FinishFrame() { return 0; }
int16_t VNCVFrameCallback::ParseFrameLink(void* /*linkBytes*/) { return 0; }
int16_t VNCVFrameCallback::ProcessFrameLink() { return 0; }

int32_t VNCVFrameCallback::ProcessFrame(UIDRef& visited, int16_t* stop) {
    linkData = nullptr;
    linkParsed = 0;
    stopWord = stop;
    item = visited;
    int32_t result = 0;
    if (AcceptFrame(&item, stopWord) != 0) {
        void* block = nullptr;
        int32_t length = 0;
        if (GetItemAttachedData(item, kItemLevel, static_cast<uint32_t>(linkDataKey), &block, &length,
                                MergeModuleMode) != 1)
            block = nullptr;
        // The hook is called with null when the item has no block, so each override must cope with
        // that.
        if (ParseFrameLink(block) == 1) {
            linkData = block;
            linkParsed = 1;
            ProcessFrameLink();
            linkData = nullptr;
            linkParsed = 0;
        }
        if (block) DisposePtr(block);
        result = FinishFrame();
    }
    ++itemIndex;
    if (showProgress) {
        // The product is formed in 64 bits so that large counts do not overflow. With 16 items,
        // item 2 gives 12 and is shown, item 3 gives 18 and is not, item 4 gives 25 and is.
        percent = itemTotal != 0 ? static_cast<int32_t>(int64_t{itemIndex} * 100 / itemTotal) : 100;
        if (percent - lastShownPercent >= 10) {
            ShowProgressWindowStep(shownTitle.Of(title), static_cast<int16_t>(percent), 0, 0);
            lastShownPercent = percent;
        }
    }
    visited = item;
    return result;
}

bool IsLinkTextFrame(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    return types && types->IsTextFrame(item);
}

int16_t VNCVFrameCallback::AcceptByFrameMode(const UIDRef& candidate) const {
    const bool text = IsLinkTextFrame(candidate);
    if (text) return frameMode == 0 || frameMode == 2;
    return frameMode == 1 || frameMode == 2;
}
