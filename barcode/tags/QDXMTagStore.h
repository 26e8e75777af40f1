// Quadrix's tag store: the chunks of a bar-code frame's tag block (a
// PageItemTagStore, tagstore/TagStore.h) kept in the frame's own frame tag
// data (IQDXMFrameTagData); no other store is consulted. Blocks handed in
// and out are pointer blocks of the toolkit's memory (NewPtr / DisposePtr).
#pragma once

#include <cstdint>

#include "UIDRef.h"

// The store of the item itself; mode 0 (the store reached through the
// item's hierarchy) has no caller and answers 0.
inline constexpr int16_t kQDXMItemTagStore = 1;

// 1 when the item's block holds the key, else 0 (no block, a damaged block,
// no such chunk). With `data` a new block with the chunk's bytes (null for
// an empty chunk), with `length` its length.
int16_t GetFrameTagChunk(const UIDRef& item, int16_t mode, uint32_t key, void** data, int32_t* length);
// Replaces (or, without `data`, deletes) the key's chunk in the item's block
// and stores the block with the set-data command under the product word
// "Quadrix". Takes `data` and frees it on every path. 1 when the command
// succeeded; 0 without the item's frame tag data, memory or command.
int16_t SetFrameTagChunk(const UIDRef& item, int16_t mode, uint32_t key, void* data, int32_t length);
// The same walk over a given store block of `size` bytes.
int16_t FindTagChunk(const void* store, int32_t size, uint32_t key, void** data, int32_t* length);
// Runs the set-data command on the item with the product word and a copy of
// `block` (null: no block). 1 when it succeeded.
int16_t StoreFrameTagBlock(const UIDRef& item, const void* block, int32_t size);
