// The two tags' layouts over a store block alone (no document): what the
// readers accept and what the writers put in.
#include "TessaryTags.h"
#include "tagstore/TagStore.h"

namespace {

uint32_t TessaryReadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void TessaryPutLE32(std::vector<uint8_t>& v, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The chunk's data when the store is sound and the chunk exactly `size`.
const uint8_t* TessaryChunkOfSize(const std::vector<uint8_t>& store, uint32_t key, std::size_t size) {
    std::size_t offset = 0;
    uint32_t length = 0;
    if (!FindTagStoreRecord(store, key, &offset, &length) || length != size) return nullptr;
    return store.data() + offset;
}

}  // namespace

uint32_t PlacedGroupUIDInStore(const std::vector<uint8_t>& store) {
    const uint8_t* chunk = TessaryChunkOfSize(store, kTessaryPlacedGroupTag, kTessaryPlacedGroupTagSize);
    return chunk ? TessaryReadLE32(chunk + 8) : 0;
}

bool BackLinkInStore(const std::vector<uint8_t>& store, uint32_t* group, uint32_t* frame) {
    const uint8_t* chunk = TessaryChunkOfSize(store, kTessaryBackLinkTag, kTessaryBackLinkTagSize);
    if (!chunk) return false;
    if (group) *group = TessaryReadLE32(chunk + 4);
    if (frame) *frame = TessaryReadLE32(chunk + 8);
    return true;
}

std::vector<uint8_t> PlacedGroupTagData(uint32_t seconds, uint32_t group) {
    std::vector<uint8_t> data(kTessaryPlacedGroupTagSize, 0);
    TessaryPutLE32(data, 0, 1);
    TessaryPutLE32(data, 4, seconds);
    TessaryPutLE32(data, 8, group);
    return data;
}

std::vector<uint8_t> BackLinkTagData(uint32_t group, uint32_t frame) {
    std::vector<uint8_t> data(kTessaryBackLinkTagSize, 0);
    TessaryPutLE32(data, 0, 1);
    TessaryPutLE32(data, 4, group);
    TessaryPutLE32(data, 8, frame);
    return data;
}

