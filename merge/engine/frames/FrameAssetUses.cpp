/*
 * Counts, for each page item, how often each asset was used in it. The counts lie in one table
 * shared by the whole program, which grows until ClearFrameAssetUses empties it.
 */
#include "engine/frames/FrameAssetUses.h"

namespace {

std::vector<FrameAssetUses>& Table() {
    static std::vector<FrameAssetUses> table;
    return table;
}

void Append(std::vector<FrameAssetUse>& list, const FrameAssetUse& use) {
    // Room grows by half from a start of 8: 8, 12, 18, 27.
    if (list.size() == list.capacity()) list.reserve(list.empty() ? 8 : list.capacity() * 3 / 2);
    list.push_back(use);
    // A new use starts at 1, whatever count the caller's struct carries.
    list.back().useCount = 1;
}

}  // namespace

void RecordFrameAssetUse(UID item, const FrameAssetUse& use) {
    std::vector<FrameAssetUses>& table = Table();
    for (FrameAssetUses& entry : table) {
        if (entry.item != item) continue;
        for (FrameAssetUse& known : entry.uses) {
            // These four fields decide whether two uses are the same; a repeat only raises the
            // count, and its other fields are dropped.
            if (known.assetIndex == use.assetIndex && known.pdfPage == use.pdfPage &&
                known.pdfCropTo == use.pdfCropTo && known.pdfTransparent == use.pdfTransparent) {
                ++known.useCount;
                return;
            }
        }
        Append(entry.uses, use);
        return;
    }
    if (table.size() == table.capacity()) table.reserve(table.empty() ? 8 : table.capacity() * 3 / 2);
    table.push_back(FrameAssetUses{item, {}});
    Append(table.back().uses, use);
}

// Hands out the live table, not a copy: a later record or clear changes it and can invalidate
// references into it.
const std::vector<FrameAssetUses>& GetFrameAssetUses() { return Table(); }

void ClearFrameAssetUses() { Table().clear(); }
