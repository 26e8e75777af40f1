/*
 * Changes or removes the link stored on one page item at a time, as a walk hands the items over.
 * In both callbacks ParseFrameLink decides whether an item is taken up, and ProcessFrameLink then
 * works on it, answering 0 for success and 1 for failure. Link data is written and removed in the
 * active mode, MergeModuleMode.
 */
#include "engine/walk/FrameCleanupCallbacks.h"

#include <cstring>

#include "K2Vector.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/ChangeKeys.h"

namespace {

// Whether the rules module reports a rule for the item.
bool CleanupItemHasRule(const UIDRef& item) {
    // The rule details and kinds are only room for the call to fill; the answer 0 alone says that
    // there is a rule.
    uint8_t ruleInfo[kRuleInfoBlockSize] = {};
    K2Vector<int32_t> kinds;
    return AskItemRule(&item, ruleInfo, &kinds) == 0;
}

// Removes the item's link data in the active mode: 0 when the store took it.
int16_t RemoveItemLink(const UIDRef& item) {
    return SetItemAttachedData(item, kItemLevel, kAttachedVarLink, nullptr, 0, MergeModuleMode) == 1 ? 0 : 1;
}

}  // namespace

VNCVRemoveInfoFrameCallback::VNCVRemoveInfoFrameCallback(int16_t progress, int32_t total, PMString titleKey)
    : VNCVUtilityFrameCallback(progress, total, std::move(titleKey), false) {}

int16_t VNCVRemoveInfoFrameCallback::ParseFrameLink(void* bytes) {
    if (bytes) return 1;
    return CleanupItemHasRule(item) ? 1 : 0;
}

int16_t VNCVRemoveInfoFrameCallback::ProcessFrameLink() {
    // The removal's result is not passed on: an item taken up for its rules alone has no link, so
    // DropItemRule decides the answer.
    RemoveItemLink(item);
    return DropItemRule(&item) != 0 ? 1 : 0;
}

VNCVSrchRplcPhFrameCallback::VNCVSrchRplcPhFrameCallback(int16_t progress, int32_t total, PMString titleKey)
    : VNCVUtilityFrameCallback(progress, total, std::move(titleKey), false) {}

void VNCVSrchRplcPhFrameCallback::SetNewKey(const PStr255 key) {
    // Copies the whole array, not just the counted characters, so key must point to a full
    // PStr255.
    if (key) std::memcpy(newKey, key, sizeof newKey);
}

int16_t VNCVSrchRplcPhFrameCallback::ParseFrameLink(void* bytes) { return DecodeFrameLink(bytes); }

int16_t VNCVSrchRplcPhFrameCallback::ProcessFrameLink() {
    ApplyPlaceholderReplacements(&linkRec);
    if (linkRec.key[0] != 0 && linkRec.extractionRecord[0] != 0) {
        void* block = nullptr;
        EngineStatus = EncodeVarLinkRec(&linkRec, &block, EngineStatus);
        if (EngineStatus != 0) {
            if (block) DisposePtr(block);
            return 1;
        }
        if (block) {
            return SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, GetPtrSize(block),
                                       MergeModuleMode) == 1
                       ? 0
                       : 1;
        }
    }
    // A link whose key became empty gets here without being encoded. Unless removeEmptyLinks is
    // set, the item keeps its stored link unchanged, because only linkRec was edited.
    if (!PlaceholderReplacements().removeEmptyLinks) return 0;
    return RemoveItemLink(item);
}
