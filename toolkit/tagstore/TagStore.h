// The tag store block (`PageItemTagStore`, all numbers big-endian) that the
// plug-ins keep in the frame tag data and stores of page items: an 8-byte
// header (payload length, version 1) and records one after another, each
// its data length, its four-character key and its data. A key occurs at
// most once; readers take the first record with the key. Documents written
// by earlier versions carry these blocks, so the layout never changes.
//
// A block is sound only when it is exactly payload length + 8 bytes long and
// every record lies inside the payload; a damaged block reads as empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint32_t kTagStoreVersion = 1;

#pragma pack(push, 1)

struct PageItemTagStoreHeader {
    uint8_t payloadLength[4];  // bytes after this header
    uint8_t version[4];        // 1
};
static_assert(sizeof(PageItemTagStoreHeader) == 8);

struct PageItemTagRecordHeader {
    uint8_t dataLength[4];
    uint8_t key[4];  // first character in the most significant byte
};
static_assert(sizeof(PageItemTagRecordHeader) == 8);

#pragma pack(pop)

bool IsSoundTagStore(const std::vector<uint8_t>& block);
// The first record of `key` in a sound block: where its data starts and how
// long it is. False for a damaged block or a missing key.
bool FindTagStoreRecord(const std::vector<uint8_t>& block, uint32_t key, std::size_t* dataOffset,
                        uint32_t* length);
// The store update: `block` is the current block (`present` false when there
// is none). A missing or damaged block becomes an empty store (`rebuilt` is
// set when a damaged one was dropped); the key's first record is removed;
// with `data` the new record goes at the end. False (block unchanged) when
// memory runs out or the block would outgrow 32-bit lengths.
bool UpdateTagStore(std::vector<uint8_t>* block, bool present, uint32_t key, const uint8_t* data, uint32_t length,
                    bool* rebuilt);
