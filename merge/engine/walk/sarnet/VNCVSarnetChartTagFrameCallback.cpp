/*
 * Compares the tag of each item it is given with one chart name and keeps the matching items.
 * ParseFrameLink lets any non-null block through; ProcessFrameLink then copies the record out of
 * `linkData` and compares names. Progress is opened in the constructor and closed in the
 * destructor, so the object's lifetime spans it.
 */
#include "engine/walk/sarnet/VNCVSarnetChartTagFrameCallback.h"

#include "engine/walk/VNCVUtilityCallbacks.h"
#include "engine/walk/sarnet/SarnetTagBlocks.h"
#include "links/AttachedData.h"
#include "records/settings/MergeModuleMode.h"

VNCVSarnetChartTagFrameCallback::VNCVSarnetChartTagFrameCallback(PMString name, int32_t remove, int16_t progress,
                                                                 UIDList* items, PMString titleKey)
    : ownerWord(GetModeProductName(), PMString::kNoTranslate),
      chartName(std::move(name)),
      chartItems(items),
      removeTags(remove) {
    linkDataKey = static_cast<int32_t>(kAttachedChartTag);
    showProgress = progress;
    title = std::move(titleKey);
    OpenUtilityProgress(showProgress, title);
}

VNCVSarnetChartTagFrameCallback::~VNCVSarnetChartTagFrameCallback() { CloseUtilityProgress(showProgress); }

int16_t VNCVSarnetChartTagFrameCallback::ParseFrameLink(void* linkBytes) { return linkBytes ? 1 : 0; }

int16_t VNCVSarnetChartTagFrameCallback::ProcessFrameLink() {
    if (!item.GetDataBase() || !item.GetUID().IsValid()) return 0;
    sarnetTagRec tag{};
    // The 0 leaves `linkData` unfreed; only a copy is taken here.
    if (const int16_t copied = CopySarnetTagBlock(linkData, 0, &tag, 0); copied != 0) return copied;
    PMString name;
    name.SetPlatformString(SarnetTagName(tag));
    if (!(name == chartName)) return 0;
    // Kept apart from `chartItems`, which may be null or already hold items, so the count covers
    // this object's matches only.
    if (!collected.Contains(item.GetUID())) collected.Append(item);
    if (chartItems && !chartItems->Contains(item.GetUID())) chartItems->Append(item);
    // The tag lives in the store of the mode it was read in.
    if (removeTags) SetItemAttachedData(item, kItemLevel, kAttachedChartTag, nullptr, 0, MergeModuleMode);
    return 0;
}
