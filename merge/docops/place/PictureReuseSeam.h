// The merge's placed-picture reuse table as the marker images use it: look
// a marker up by its text, kind and key against a frame's geometry, record
// a drawn one, and tag a frame with its entry ('zvqI' = {index, flag}).
//
// By default it works on the merge's placed-picture cache (lookups of
// PlacedPictureCache.h, entries added by AddPlacedPictureToCache); tests
// install a table of their own. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"

struct PictureReuseTable {
    // 1 and the entry's index when an equal entry is there, else 0 and -1.
    int16_t (*find)(const UIDRef& item, const PMString& text, int16_t kind, int32_t* index, int32_t key);
    // The new entry's index, or -1 when none was made.
    int32_t (*record)(const UIDRef& item, const PMString& text, int16_t kind, int32_t key);
    // The store's result: 0 when the tag cannot be stored.
    int16_t (*tag)(const UIDRef& item, int32_t index, int32_t flag);
};

// The table in use; a null table puts the placed-picture cache back.
const PictureReuseTable& GetPictureReuseTable();
void SetPictureReuseTable(const PictureReuseTable* table);

int16_t FindReusablePicture(const UIDRef& item, const PMString& text, int16_t kind, int32_t* index, int32_t key);
int32_t RecordReusablePicture(const UIDRef& item, const PMString& text, int16_t kind, int32_t key);
int16_t TagItemWithPictureEntry(const UIDRef& item, int32_t index, int32_t flag);
