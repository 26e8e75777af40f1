/*
 * Finds a placed picture in two steps, the item's merge mark giving an index and the cache giving
 * the entry at that index, then hands out the entry's fields through the optional arguments.
 */
#include "engine/bus/in/queries/tables/ItemAssetInfo.h"

#include <cstring>
#include <string>

#include "UIDRef.h"
#include "bus/BusRect.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "memory/Pointers.h"

int16_t GetItemAssetInfo(const MergeBusCall& call) {
    const UIDRef* item = call.ArgAs<const UIDRef>(1);
    if (!item) return -1;
    int32_t index = -1;
    int16_t flag = 0;
    if (GetItemMergeInfo(*item, &index, &flag) != 1) return -1;
    const PlacedPictureEntry* found = PlacedPictureCache().At(index);
    if (!found) return -1;
    const PlacedPictureEntry& entry = *found;
    // The path goes first because it is the output that can fail: on -6007 the caller's path is
    // null and the later outputs are untouched.
    if (auto* path = call.ArgAs<char*>(2)) {
        const std::string text = entry.path.GetUTF8String();
        char* block = static_cast<char*>(NewPtr(static_cast<uint32_t>(text.size() + 1)));
        *path = block;
        if (!block) return -6007;
        std::memcpy(block, text.data(), text.size());
        block[text.size()] = '\0';
    }
    if (auto* page = call.ArgAs<int32_t>(3)) *page = entry.pdfPage;
    if (auto* bounds = call.ArgAs<BusRect>(4)) {
        const PMRect& r = entry.imageBounds;
        *bounds = BusRect{r.Top(), r.Left(), r.Bottom(), r.Right()};
    }
    // Arguments 5 to 8 take transform elements 0 to 3.
    for (int k = 5; k <= 8; ++k)
        if (auto* value = call.ArgAs<double>(k)) *value = entry.imageTransform[k - 5];
    if (auto* out = call.ArgAs<int16_t>(9)) *out = flag;
    return 0;
}
