// Pruvo's copy of the page-item tag store: the chunks of the tag block
// (tagstore/TagStore.h) kept in an item's own Pruvo frame tag data. A chunk
// is written by the plug-in's set-data command with the product word
// "Pruvo", so it is one undoable change of the item.
//
// Tag-store keys are a type of their own: the same four characters name a
// bus receiver elsewhere, which is another namespace.
#pragma once

#include <cstdint>
#include <vector>

#include "UIDRef.h"
#include "frametag/FrameTagData.h"

enum class PruvoTagKey : uint32_t {
    kOptimizerRects = 0x5A565170,  // 'ZVQp'
};

const FrameTagIDs& PruvoFrameTagIDs();

// 1 with the chunk's bytes when the item's block holds the key; 0 without
// the item's frame tag data, a block, a sound block or the key.
int16_t ReadPruvoTagChunk(const UIDRef& item, PruvoTagKey key, std::vector<uint8_t>* data);
// Replaces the key's chunk (or appends it) and stores the block; 1 when the
// set-data command succeeded.
int16_t WritePruvoTagChunk(const UIDRef& item, PruvoTagKey key, const std::vector<uint8_t>& data);
