/*
 * Routes marker lookup, recording and tagging through a table of three function pointers. The
 * placed-picture cache is the default, and the forwarding functions call whatever table is
 * installed at that moment. The table is shared state for the whole program, so an installed one
 * stays until it is replaced.
 */
#include "docops/place/PictureReuseSeam.h"

#include "engine/frames/AddPlacedPictureToCache.h"
#include "engine/state/pictures/PlacedPictureCache.h"

namespace {

int16_t FindInCache(const UIDRef& item, const PMString& text, int16_t kind, int32_t* index, int32_t key) {
    int32_t found = -1;
    const int16_t result = FindCachedPlacement(item, text, kind, &found, key);
    // A miss reports -1 whatever the cache left in its out value, and any nonzero result becomes
    // 1.
    if (index) *index = result ? found : -1;
    return result ? 1 : 0;
}

int32_t RecordInCache(const UIDRef& item, const PMString& text, int16_t kind, int32_t key) {
    return AddPlacedPictureToCache(item, text, kind, key);
}

constexpr PictureReuseTable kCacheTable{FindInCache, RecordInCache, MarkCachedPlacement};
PictureReuseTable installedReuseTable = kCacheTable;

}  // namespace

const PictureReuseTable& GetPictureReuseTable() { return installedReuseTable; }

void SetPictureReuseTable(const PictureReuseTable* table) {
    // The table is copied, so the caller's own need not outlive the call. One with a null entry is
    // refused as a whole and the default takes its place, which lets the forwarders call without
    // null checks.
    installedReuseTable = table && table->find && table->record && table->tag ? *table : kCacheTable;
}

int16_t FindReusablePicture(const UIDRef& item, const PMString& text, int16_t kind, int32_t* index, int32_t key) {
    return installedReuseTable.find(item, text, kind, index, key);
}
int32_t RecordReusablePicture(const UIDRef& item, const PMString& text, int16_t kind, int32_t key) {
    return installedReuseTable.record(item, text, kind, key);
}
int16_t TagItemWithPictureEntry(const UIDRef& item, int32_t index, int32_t flag) {
    return installedReuseTable.tag(item, index, flag);
}
