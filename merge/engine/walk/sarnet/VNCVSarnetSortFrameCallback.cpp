/*
 * Sorts tagged items into the two session lists as they are met. ParseFrameLink copies the tag
 * into `tagRec`, and ProcessFrameLink, which relies on that copy, finds the page and files the
 * item by whether the tag name is empty. Both lists are kept in order by inserting at the right
 * place, so no sort is needed afterwards.
 */
#include "engine/walk/sarnet/VNCVSarnetSortFrameCallback.h"

#include <algorithm>

#include "docops/items/ItemGeometry.h"
#include "docops/items/PagesAndSpreads.h"
#include "engine/walk/VNCVUtilityCallbacks.h"
#include "engine/walk/sarnet/SarnetSortLists.h"
#include "engine/walk/sarnet/SarnetTagBlocks.h"
#include "links/AttachedData.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"

namespace {

int32_t SarnetSortPageIndexOf(const UIDRef& item) {
    UIDRef outer = item;
    int32_t index = -1;
    GetItemPageInfo(&outer, &index, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
    return index;
}

}  // namespace

SarnetSortLists& SarnetLists() {
    static SarnetSortLists lists;
    return lists;
}

VNCVSarnetSortFrameCallback::VNCVSarnetSortFrameCallback(int16_t progress, int32_t total, PMString titleKey)
    : ownerWord(GetModeProductName(), PMString::kNoTranslate) {
    showProgress = progress;
    itemTotal = total;
    title = std::move(titleKey);
    OpenUtilityProgress(showProgress, title);
}

VNCVSarnetSortFrameCallback::~VNCVSarnetSortFrameCallback() { CloseUtilityProgress(showProgress); }

// A block that cannot be read files nothing: the item would otherwise be
// sorted by the tag of the item before it.
int16_t VNCVSarnetSortFrameCallback::ParseFrameLink(void* linkBytes) {
    if (!linkBytes) return 0;
    // EngineStatus goes in as the status: while it is non-zero the copy is refused and the item
    // files nothing.
    const int16_t copied = CopySarnetTagBlock(linkBytes, 0, &tagRec, EngineStatus);
    if (copied != 0) {
        EngineStatus = copied;
        tagRec = sarnetTagRec{};
        return 0;
    }
    return 1;
}

int16_t VNCVSarnetSortFrameCallback::ProcessFrameLink() {
    pageIndex = SarnetSortPageIndexOf(item);
    return tagRec.name[0] != 0 ? AddSortNumber() : AddToFrameOrder();
}

int16_t VNCVSarnetSortFrameCallback::AddSortNumber() {
    PMString text;
    text.SetPlatformString(SarnetTagName(tagRec));
    bool error = false;
    const int32_t number = text.GetAsNumber(&error);
    // Text that does not read as a number goes into neither list.
    if (error) return 0;
    std::vector<SarnetSortNumber>& numbers = SarnetLists().sarnetSortNumbers;
    const SarnetSortNumber pair{pageIndex, number};
    // Finds the first pair not less than the new one. With (0,5), (2,1), (2,4) listed, (2,3) goes
    // in before (2,4), while a second (2,4) stops at its equal and is dropped.
    auto at = std::find_if(numbers.begin(), numbers.end(), [&](const SarnetSortNumber& listed) {
        return listed.pageIndex > pageIndex || (listed.pageIndex == pageIndex && listed.number >= number);
    });
    if (at == numbers.end() || !(*at == pair)) numbers.insert(at, pair);
    return 0;
}

int16_t VNCVSarnetSortFrameCallback::AddToFrameOrder() {
    PMRect bounds;
    ComputePasteboardBounds(item, &bounds);
    std::vector<UIDRef>& order = SarnetLists().sarnetFrameOrder;
    auto at = order.begin();
    for (; at != order.end(); ++at) {
        // The list holds references only, so the page and bounds of listed items are read again
        // for each insertion.
        const int32_t listedPage = SarnetSortPageIndexOf(*at);
        if (listedPage == pageIndex) {
            PMRect listed;
            ComputePasteboardBounds(*at, &listed);
            const PMReal rowGap = listed.Top() - bounds.Top();
            // Tops closer than the tolerance count as one row, ordered by left edge; an item with
            // the same left edge goes after the listed one. Otherwise the higher item comes first.
            if (rowGap < kGeometryTolerance && rowGap > -kGeometryTolerance) {
                if (bounds.Left() < listed.Left() - kGeometryTolerance) break;
            } else if (listed.Top() - kGeometryTolerance > bounds.Top()) {
                break;
            }
        } else if (pageIndex < listedPage) {
            // Page index -1 is below the others, so items on no page lead the list.
            break;
        }
    }
    order.insert(at, item);
    return 0;
}
