// Tessary's tags in documents: the frame tag data on page items (its byte
// block holds a keyed tag store), the per-document preferences, the two
// tags that tie a placed group to its frame, and the 'TYsd' script access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FourCharCode.h"
#include "UIDRef.h"

inline constexpr uint32_t kTessaryPlacedGroupTag = MakeFourCharCode("ZVQf");  // 12 bytes, on the frame
inline constexpr uint32_t kTessaryBackLinkTag = MakeFourCharCode("ZVQh");     // 24 bytes, on the group
inline constexpr std::size_t kTessaryPlacedGroupTagSize = 12;
inline constexpr std::size_t kTessaryBackLinkTagSize = 24;

inline constexpr int16_t kTessaryDocumentLevel = 0;
inline constexpr int16_t kTessaryItemLevel = 1;

// ---- over a store block alone ----------------------------------------------

// The group UID a 'ZVQf' chunk names; 0 when the store is not sound, the
// chunk is missing or not exactly 12 bytes.
uint32_t PlacedGroupUIDInStore(const std::vector<uint8_t>& store);
// The group and frame UIDs a 'ZVQh' chunk names; false unless the store is
// sound and the chunk exactly 24 bytes.
bool BackLinkInStore(const std::vector<uint8_t>& store, uint32_t* group, uint32_t* frame);
// The chunks' data, little-endian.
std::vector<uint8_t> PlacedGroupTagData(uint32_t seconds, uint32_t group);
std::vector<uint8_t> BackLinkTagData(uint32_t group, uint32_t frame);

// ---- on page items and documents --------------------------------------------

// The byte block of an item's Tessary frame tag data (level 1) or of its
// document's Tessary preferences (level 0); false when there is none.
bool ReadTessaryTagBlock(const UIDRef& ref, int16_t level, std::vector<uint8_t>* block);
// A new copy (toolkit pointer block, the caller's) of the chunk's data and
// its length; null when the store is not sound or lacks the key.
void* ReadTessaryTagChunk(const UIDRef& ref, int16_t level, uint32_t key, int32_t* length);
// Replaces or adds the chunk: level 1 through the set-data command (first
// text field "Tessary"), level 0 directly. `data` (a pointer block, or null
// to remove the key) is freed either way. 0 or the command's error code;
// on failure the tags stay as they were.
int32_t WriteTessaryTagChunk(const UIDRef& ref, int16_t level, uint32_t key, void* data, int32_t length);
// Stores `block` as the item's whole byte block through the set-data
// command; 0 or its error code.
int32_t SetTessaryTagBlock(const UIDRef& item, const std::vector<uint8_t>& block);
