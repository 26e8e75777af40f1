// The two questions the preflight check asks of a document before it
// relies on its preflight record: do its linked frames still match the
// clone objects the record lists, and are the recorded assets still there.
// Both work on the preflight tables (PreflightTables.h) and set `changed`
// (may be null) to 1 when they changed them; the document is not changed.
// Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"

// Linked frames whose link loads, whose search criteria the current
// definition holds and that take the picture route must each be a recorded
// clone object. 0 when they are: recorded objects no longer linked are then
// removed, at most six of them; 1 when a frame is not recorded, seven or
// more recorded objects are unmatched, or the document is missing (nothing
// changes then); else the walker's non-zero result.
int32_t CollectAssetFrames(const UIDRef& document, uint8_t* changed);

// Resolves every recorded asset's path again: found, the resolved file and
// "OK"; not found, no file and "MISSING". 1 when one is missing or the
// document is missing, else 0.
int32_t CheckItemAssets(const UIDRef& document, uint8_t* changed);

// Removes the clone object at `index`: the objects after it move down one
// place and the list shrinks by one. The removed object's own clone list is
// freed; no moved list is freed.
void RemovePreflightCloneObject(std::size_t index);
